/*
 * Keeps two process-wide tables, 32 layer names and a list of tags, and answers lookups by
 * scanning them. An empty string marks an unnamed layer. Load lays the file's layer names over the
 * current ones, then settles duplicates, but replaces the tag list as a whole.
 */
#include "engine/scene/layers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/io/json_reader.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

int Layers::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, which is 3 with the
  // built-in layers.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[layer];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // Unknown names give -1, which is not a valid shift count. "Default" and "UI" give 1 | 32 =
    // 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void Layers::Define(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

void Layers::ResetToBuiltIn() {
  TagList().clear();
  auto& n = Names();
  for (auto& s : n) s.clear();
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

std::vector<std::string>& Layers::TagList() {
  static std::vector<std::string> tags;
  return tags;
}

const std::vector<std::string>& Layers::Tags() { return TagList(); }

bool Layers::IsTag(std::string_view tag) {
  const auto& tags = TagList();
  // "Untagged" counts as a tag without being stored, so DefineTag never adds it to the list.
  return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void Layers::DefineTag(std::string tag) {
  if (!IsTag(tag)) TagList().push_back(std::move(tag));
}

bool Layers::Load(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log::Error("{}: missing; using the default settings", file.string());
    return false;
  }
  JsonReader reader(file.string());
  nlohmann::json j;
  // Nothing has been written up to here, so a file that cannot be parsed leaves both tables as
  // they were.
  if (!reader.ParseFile(file, j) || !reader.Object(j, "a JSON object")) return false;
  bool ok = true;
  reader.KnownKeys(j, {"layers", "tags"}, /*warnOnly=*/true);
  if (auto list = j.find("layers"); list != j.end()) {
    JsonReader::Scope scope(reader, "layers");
    // Marks the slots this file has named, so that the duplicate check below can tell them from
    // names set earlier.
    std::array<bool, kCount> fromFile{};
    if (!reader.Object(*list, "an object of index to name")) {
      ok = false;
    } else {
      for (auto& [key, value] : list->items()) {
        JsonReader::Scope item(reader, key);
        int index = -1;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        // from_chars stops at the first character that doesn't fit, so "3x" would pass as 3 unless
        // the whole key must be consumed.
        if (error != std::errc{} || end != key.data() + key.size()) index = -1;
        if (index < 0 || index >= kCount || !value.is_string()) {
          reader.Fail("a layer index 0..31 with a name string");
          ok = false;
          continue;
        }
        Define(index, value.get<std::string>());
        fromFile[static_cast<size_t>(index)] = true;
      }
    }
    // A name names one layer: a second layer of the same name is an error and stays
    // unnamed (the file's entry gives way to a built-in one, a later index to an earlier).
    auto& names = Names();
    // Runs after all entries are in, so a file may move "UI" to 3 if it also renames 5. If it
    // leaves 5 alone, later = 5 is not from the file and 3 is dropped; if it names both 8 and 9
    // "Enemy", 9 is dropped. The inner loop ends once the later slot is empty.
    for (int later = 0; later < kCount; ++later) {
      for (int earlier = 0; earlier < later && !names[static_cast<size_t>(later)].empty(); ++earlier) {
        if (names[static_cast<size_t>(earlier)] != names[static_cast<size_t>(later)]) continue;
        const int dropped = fromFile[static_cast<size_t>(later)] ? later : earlier;
        const int kept = dropped == later ? earlier : later;
        JsonReader::Scope item(reader, std::to_string(dropped));
        // The message reads the dropped name, so it has to be built before the slot is cleared.
        reader.Fail(fmt::format("layer name \"{}\" is already layer {}; this layer stays unnamed",
                                names[static_cast<size_t>(dropped)], kept));
        names[static_cast<size_t>(dropped)].clear();
        ok = false;
      }
    }
  }
  if (auto tags = j.find("tags"); tags != j.end()) {
    JsonReader::Scope scope(reader, "tags");
    if (!reader.Array(*tags, "an array of strings")) {
      ok = false;
    } else {
      // Cleared only once the value is known to be an array; a wrong type keeps the previous tags.
      // Repeated tags are dropped without an error.
      TagList().clear();
      for (size_t i = 0; i < tags->size(); ++i) {
        JsonReader::Scope item(reader, i);
        std::string tag;
        if (!reader.Read((*tags)[i], tag)) {
          ok = false;
          continue;
        }
        DefineTag(std::move(tag));
      }
    }
  }
  return ok;
}

}  // namespace engine
