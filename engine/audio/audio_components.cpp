/*
 * Connects audio to templates: a clip name in JSON becomes a shared clip from the library, and
 * AudioSource's settings become template fields. Most settings go through setters, so a volume of
 * 1.5 in a template is clamped to 1.
 */
#include "engine/audio/audio_components.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_source.h"
#include "engine/templates/component_registry.h"

namespace engine {

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out,
                                                  FieldReader& r) {
  // Null is a valid value that clears the clip; on every failure below, out keeps its old value.
  if (j.is_null()) {
    out.reset();
    return true;
  }
  std::string name;
  if (!r.Read(j, name)) return false;
  AudioClipLibrary& library = AudioClipLibrary::Instance();
  // Checking the names before Get separates an unknown name, answered with the list of known ones,
  // from a recipe that exists but fails to render.
  const std::vector<std::string> names = library.Names();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    std::string known;
    for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
    return r.Fail(fmt::format("no sound clip named '{}' (clips: {})", name, known));
  }
  auto clip = library.Get(name);
  if (!clip) return r.Fail(fmt::format("sound clip '{}' cannot be made (see the error above)", name));
  out = std::move(clip);
  return true;
}

void RegisterAudioComponents() {
  EnumNames<AudioGroup>::Define(
      {{"Music", AudioGroup::Music}, {"Effects", AudioGroup::Effects}, {"Voice", AudioGroup::Voice}});
  ComponentRegistry::Register<AudioSource>("AudioSource")
      .Property("clip", &AudioSource::SetClip)
      .Property("loop", &AudioSource::SetLoop)
      .Property("volume", &AudioSource::SetVolume)
      .Property("mute", &AudioSource::SetMute)
      .Property("group", &AudioSource::SetGroup)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
