// Loads each skeleton file once and shares its SkeletonData. An address is a skeleton
// name ("bather", read from <root>/skeletons/bather.json) or a path ending in ".json"
// relative to the root; either way it stays inside the root ("..", absolute paths are
// refused). The root is the source assets folder unless SetRoot changes it.
// Main thread only; called by SkeletonAnimation and by tests and tools.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonDataCache {
 public:
  /// The shared data, or nullptr after logging why it could not be read.
  static std::shared_ptr<const SkeletonData> Load(std::string_view address);
  /// The file an address names; empty for an address that would leave the root.
  static std::filesystem::path PathOf(std::string_view address);
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& root();
  /// Forgets every loaded skeleton (tests; files changed on disk).
  static void Clear();
};

}  // namespace engine
