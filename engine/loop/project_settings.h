// The project's settings files, loaded once at start-up by the app (or by a test
// from a folder of its own): tags_and_layers.json names the layers and tags
// (Layers), then physics.json gives the fixed step (the clock's, Time) and the
// physics world's settings (PhysicsSettings), whose collision matrix names layers.
// This and the frame loop are the only writers of the clock's fixed step.
#pragma once

#include <filesystem>

namespace engine {

class ProjectSettings {
 public:
  /// Loads both files from folder. Each file's errors are logged naming the file
  /// and field; what is wrong keeps its default and the rest still applies. False
  /// when any error was logged.
  static bool Load(const std::filesystem::path& folder);
  /// The folder of the project's own settings (<assets>/settings).
  static std::filesystem::path DefaultFolder();
  /// Built-in layers without project tags, default physics, the default fixed step.
  static void ResetToDefaults();
};

}  // namespace engine
