// Names of layers (0..31) and the tags known to the project. Layer masks are bit sets
// over these indices. Built-in layers exist from the start; the project settings add
// the game's own ("Player", "Enemy", ...).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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
  /// Back to the built-in layers only.
  static void ResetToBuiltIn();
  static constexpr uint32_t kEverything = 0xFFFFFFFFu;

 private:
  static std::array<std::string, kCount>& Names();
};

}  // namespace engine
