// MouseTrackRecorder: a development tool that records the primary pointer's path in
// world coordinates while it is held and, on the key S, saves it as JSON
// (MouseTrajectoryData) in a folder of the data folder. StrokeFile reads those files
// as strokes, so a path drawn by hand can be replayed through the real pointer path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/tool/mouse_trajectory_data.h"

namespace engine {
class Camera;
}

class MouseTrackRecorder : public engine::Component {
 public:
  std::vector<engine::Vector2> mousePositions;
  bool isRecording = false;
  // Debug drawing of the recording.
  bool visualizeTrajectory = true;
  engine::Color trajectoryColor{1.0f, 0.0f, 0.0f, 1.0f};
  float trajectoryPointSize = 0.1f;
  /// A folder name inside the data folder (no separators, no "..").
  std::string saveFolderName = "MouseTrajectories";
  /// The full folder, set on the first frame.
  std::string savePath;

  void Start() override;
  void Update() override;

  void StartRecording();
  void RecordMousePosition();
  void StopRecording();
  /// Writes the recording; the path written, or nullopt (empty recording, no folder,
  /// a failed write), each logged.
  std::optional<std::filesystem::path> SaveTrajectory();
  static std::optional<MouseTrajectoryData> LoadTrajectory(const std::string& filePath);
  std::vector<std::string> GetSavedTrajectoryFiles() const;
  std::vector<engine::Vector2> GetRecordedTrajectory() const { return mousePositions; }
  void ClearTrajectory() { mousePositions.clear(); }

 private:
  engine::Vector2 PointerWorld() const;
  engine::Ref<engine::Camera> _mainCamera;
};
