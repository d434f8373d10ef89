// Names of layers (0..31) and the tags known to the project. Layer masks are bit sets
// over these indices. Built-in layers exist from the start; the project's
// tags_and_layers.json adds the game's own ("Player", "Enemy", ...) and its tags.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  /// Index of a named layer, or -1 when the name is unknown.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  /// Bit mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  /// Names a layer slot (project settings, tests).
  static void Define(int layer, std::string name);
  /// Back to the built-in layers only, and no project tags.
  static void ResetToBuiltIn();
  static constexpr uint32_t kEverything = 0xFFFFFFFFu;

  /// The project's tags besides "Untagged", in the order of the file.
  static const std::vector<std::string>& Tags();
  /// "Untagged" or one of the project's tags.
  static bool IsTag(std::string_view tag);
  /// Adds a project tag (once).
  static void DefineTag(std::string tag);

  /// Reads tags_and_layers.json ({"layers": {"<index>": "<name>"}, "tags": [...]}):
  /// names its layers and replaces the project's tags. A missing, unreadable or
  /// malformed file logs an error naming it and changes nothing; a wrong entry logs
  /// the file and its path and is skipped, the rest still apply. False when any
  /// error was logged.
  static bool Load(const std::filesystem::path& file);

 private:
  static std::array<std::string, kCount>& Names();
  static std::vector<std::string>& TagList();
};

}  // namespace engine
