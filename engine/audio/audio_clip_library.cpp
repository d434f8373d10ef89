/*
 * Maps clip names to recipe files and turns the recipes into clips on demand. The first lookup
 * lists the folder and reads every recipe for its name and label, but rendering waits until a clip
 * is requested. The result then stays in its map entry, so later requests share one object. A
 * lookup by name reads the recipe again from disk, while FromRecipe takes one already parsed; both
 * end in Render and fill the same map.
 */
#include "engine/audio/audio_clip_library.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_root.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/io/json_reader.h"

namespace engine {

AudioClipLibrary& AudioClipLibrary::Instance() {
  static AudioClipLibrary library;
  return library;
}

AudioClipLibrary::AudioClipLibrary() : folder_(AssetRoot::Path() / "audio") {}

// Drops only the library's own references, so clips still held elsewhere stay alive. The next
// lookup scans the new folder.
void AudioClipLibrary::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  entries_.clear();
  scanned_ = false;
}

void AudioClipLibrary::Scan() {
  if (scanned_) return;
  // Set before listing, so a folder that cannot be listed is not tried again until SetFolder.
  scanned_ = true;
  std::error_code ec;
  // Recipes sit in sub-folders by label (bgm/, sfx/); the label inside the recipe is
  // what counts.
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const auto& item = *it;
    // Kept apart from ec, which the loop condition tests: a failed status query skips this item
    // instead of ending the scan.
    std::error_code fec;
    if (!item.is_regular_file(fec) || item.path().extension() != ".json") continue;
    nlohmann::json recipe;
    JsonReader reader(item.path().string());
    std::string name, label = "Sfx";
    if (!reader.ParseFile(item.path(), recipe) || !reader.Object(recipe, "a sound recipe object") ||
        !reader.Required(recipe, "name", name) || !reader.Optional(recipe, "label", label))
      continue;  // one bad recipe costs only its own clip
    if (name.empty()) {
      JsonReader::Scope scope(reader, "name");
      reader.Fail("a clip needs a name");
      continue;
    }
    // When two recipes share a name, the one visited later replaces the earlier, and directory
    // order is unspecified.
    entries_[name] = Entry{item.path(), label, nullptr};
  }
  if (ec) Log::Warning("Audio: cannot list {}: {}", folder_.string(), ec.message());
}

std::shared_ptr<AudioClip> AudioClipLibrary::Get(const std::string& name) {
  Scan();
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    Log::Warning("Audio: no clip named '{}'", name);
    return nullptr;
  }
  Entry& e = it->second;
  if (e.clip) return e.clip;
  nlohmann::json recipe;
  JsonReader reader(e.file.string());
  if (!reader.ParseFile(e.file, recipe)) return nullptr;
  std::string error;
  // A failed render leaves the entry's clip null, so the next Get reads the file and tries again.
  e.clip = Render(recipe, e.file.string(), error);
  if (!e.clip) Log::Error("{}", error);
  return e.clip;
}

std::shared_ptr<AudioClip> AudioClipLibrary::Render(const nlohmann::json& recipe, const std::string& file,
                                                    std::string& error) {
  try {
    SynthClip rendered = Synth::Render(recipe);
    return std::make_shared<AudioClip>(rendered.name, rendered.label, rendered.sampleRate, std::move(rendered.samples));
  } catch (const std::exception& ex) {
    error = fmt::format("{}: {}", file, ex.what());
    return nullptr;
  }
}

std::shared_ptr<AudioClip> AudioClipLibrary::FromRecipe(const nlohmann::json& recipe, const std::string& file,
                                                        std::string& error) {
  JsonReader reader(file, /*logErrors=*/false);
  std::string name, label = "Sfx";
  if (!reader.Object(recipe, "a sound recipe object") || !reader.Required(recipe, "name", name) ||
      !reader.Optional(recipe, "label", label)) {
    error = reader.FirstError();
    return nullptr;
  }
  Scan();
  Entry& e = entries_[name];
  if (e.clip) return e.clip;
  // An empty file marks an entry just created by the lookup above. A scanned entry keeps its own
  // file and label, though the clip is rendered from the recipe passed in.
  if (e.file.empty()) e = Entry{file, label, nullptr};
  e.clip = Render(recipe, file, error);
  return e.clip;
}

std::vector<std::shared_ptr<AudioClip>> AudioClipLibrary::LoadLabel(const std::string& label) {
  Scan();
  std::vector<std::shared_ptr<AudioClip>> clips;
  // Calling Get inside the loop is sound because the scan is already done and Get itself adds or
  // removes no entries.
  for (const auto& [name, entry] : entries_) {
    if (entry.label != label) continue;
    if (auto clip = Get(name)) clips.push_back(std::move(clip));
  }
  return clips;
}

std::vector<std::string> AudioClipLibrary::Names() {
  Scan();
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

}  // namespace engine
