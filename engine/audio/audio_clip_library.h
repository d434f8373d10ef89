// The sound catalogue: every recipe under assets/audio/ (one JSON file per clip, named
// after it, in bgm/ or sfx/) by clip name and address label ("Bgm" music, "Sfx" effects). A clip is
// rendered by the Synth the first time it is asked for and kept for the process.
// The game's audio manager loads its catalogue by label through here (or through the
// asset loader: a catalogue entry of type "sound" loads as a ready clip made here). Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioClipLibrary {
 public:
  static AudioClipLibrary& Instance();

  /// Where the recipes live (default: the source tree's assets/audio). Forgets clips.
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  /// The clip of this name, rendered on first use; null (with a warning) when no
  /// recipe has that name or the recipe is malformed (error naming the file and field).
  std::shared_ptr<AudioClip> Get(const std::string& name);
  /// The clip of a recipe already read (a sound asset loaded by address or label): the
  /// library's clip of that name when it was made before, else rendered now and kept,
  /// so a clip loaded by label and one asked for by name are the same clip. Null with
  /// the reason ("<file>: <path>: <what>") in error.
  std::shared_ptr<AudioClip> FromRecipe(const nlohmann::json& recipe, const std::string& file, std::string& error);
  /// Every clip carrying the label, by name.
  std::vector<std::shared_ptr<AudioClip>> LoadLabel(const std::string& label);
  /// Names of every recipe, sorted.
  std::vector<std::string> Names();

 private:
  AudioClipLibrary();
  void Scan();
  static std::shared_ptr<AudioClip> Render(const nlohmann::json& recipe, const std::string& file, std::string& error);

  struct Entry {
    std::filesystem::path file;
    std::string label;
    std::shared_ptr<AudioClip> clip;
  };
  std::filesystem::path folder_;
  bool scanned_ = false;
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
