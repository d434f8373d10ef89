// The persistent data folder: where the key-value store, the log file and anything
// else that must outlive the process is kept. Resolved once, in this order:
//   1. the folder given to SetOverride (the app passes `--data-dir` here),
//   2. the environment variable BATHLINE_DATA_DIR,
//   3. $XDG_DATA_HOME/bathline (only when XDG_DATA_HOME is an absolute path),
//   4. ~/.local/share/bathline.
// Called by the app at start-up and by KeyValueStore::OpenDefault. Main thread only in
// practice; the calls are guarded by a mutex anyway.
#pragma once

#include <filesystem>

namespace engine {

class DataFolder {
 public:
  /// Makes `folder` the data folder from now on (a relative folder is made absolute
  /// against the current directory). An empty path removes the override.
  static void SetOverride(const std::filesystem::path& folder);

  /// The absolute data folder, created (with its parents) on first use. When it cannot
  /// be created the error is logged and the path is still returned, so the caller's own
  /// open fails with a message naming the file.
  static std::filesystem::path Path();

  /// Forgets the override and the resolved folder; for tests that change the environment.
  static void Reset();
};

}  // namespace engine
