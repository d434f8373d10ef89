// The assets folder (the one holding catalog.json): where every load by address,
// the settings, skeletons and sounds are read from. Resolved once, in this order:
//   1. the folder given to SetOverride (the app passes `--assets DIR` here),
//   2. the environment variable BATHLINE_ASSETS,
//   3. beside the executable: <exe dir>/assets, then <exe dir>/../assets (the build
//      tree links the source's assets there for the program and its tests),
//   4. the installed tree: <exe dir>/../share/bathline.
// A folder counts only when it holds catalog.json. An override or variable naming a
// folder without one is an error naming it; the search then goes on, so a mistyped
// variable still leaves a runnable program. Main thread only in practice; guarded by
// a mutex anyway.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

class AssetRoot {
 public:
  /// Makes `folder` the first place to look (relative folders are made absolute
  /// against the current directory); an empty path removes it.
  static void SetOverride(const std::filesystem::path& folder);
  /// True when `folder` holds an assets catalogue (catalog.json).
  static bool IsAssetFolder(const std::filesystem::path& folder);

  /// The absolute assets folder. When none is found the error is logged (with the
  /// places looked in) and "assets" under the current directory is returned, so
  /// that every load then fails naming its file.
  static std::filesystem::path Path();
  /// The places looked in, in order (for messages and tests).
  static std::vector<std::filesystem::path> Candidates();

  /// Forgets the override and the resolved folder (tests).
  static void Reset();

 private:
  static std::optional<std::filesystem::path> Find(bool logErrors);
};

}  // namespace engine
