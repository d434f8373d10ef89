/*
 * Keeps one process-wide list of layer names and finds a name's position in it by linear search,
 * so positions can change whenever the list is replaced.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& List() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

void SortingLayers::Define(std::vector<std::string> namesBackToFront) {
  // Inserting at the front shifts the other layers up by one: {"Back", "Front"} becomes Default 0,
  // Back 1, Front 2.
  if (std::find(namesBackToFront.begin(), namesBackToFront.end(), "Default") == namesBackToFront.end())
    namesBackToFront.insert(namesBackToFront.begin(), "Default");
  List() = std::move(namesBackToFront);
}

int SortingLayers::ValueOf(std::string_view name) {
  const auto& names = List();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "Default") return static_cast<int>(i);
  }
  return 0;
}

const std::vector<std::string>& SortingLayers::names() { return List(); }

void SortingLayers::ResetToDefault() { List() = {"Default"}; }

}  // namespace engine
