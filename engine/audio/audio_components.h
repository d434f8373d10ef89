// Audio components for templates: AudioSource with its fields (assets/README.md), and
// the field kind of a clip, written as the clip's name in the sound catalogue
// (AudioClipLibrary: "ReachWater", "bgBGM1") or null for none.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/templates/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static std::string Kind() { return "sound clip name"; }
  static bool Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, FieldReader& r);
};

/// Registers AudioSource.
void RegisterAudioComponents();

}  // namespace engine
