// The project's sorting layers, back to front. A renderer names its layer; batches
// sort by the layer's position here, then by order in layer. "Default" always exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  /// Replaces the list (back to front); "Default" is inserted first if missing.
  static void Define(std::vector<std::string> namesBackToFront);
  /// Sort value of a layer: its position, "Default"'s position for unknown names.
  static int ValueOf(std::string_view name);
  static const std::vector<std::string>& names();
  static void ResetToDefault();
};

}  // namespace engine
