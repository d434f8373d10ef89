/*
 * Records the pointer while the left button is held and writes the points to a JSON file in a
 * folder under the data folder. Update drives the recording: a press starts a new list, held
 * frames add to it, the release ends it, and S saves what the list holds. The points stay in
 * memory after the release until the next press clears them. Loading returns its result to the
 * caller and leaves the current recording alone.
 */
#include "game/tool/mouse_track_recorder.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "game/drawing/stroke_file.h"

namespace {

std::string LocalTime(const char* pattern) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  // strftime leaves the buffer undefined when the text does not fit, so a pattern must expand to
  // under 64 characters; the two used here give 19 and 15.
  std::strftime(buffer, sizeof(buffer), pattern, &local);
  return buffer;
}

// The folder name comes from a template; it must stay a folder of the data folder.
bool IsPlainFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

void MouseTrackRecorder::Start() {
  _mainCamera = engine::Camera::main();
  if (!IsPlainFolderName(saveFolderName)) {
    engine::Log::Error(
        "MouseTrackRecorder: saveFolderName '{}' is not a plain folder name; recordings go to "
        "MouseTrajectories",
        saveFolderName);
    saveFolderName = "MouseTrajectories";
  }
  const std::filesystem::path folder = engine::DataFolder::Path() / saveFolderName;
  // A filled savePath also shows that Start has run: SaveTrajectory calls Start while it is empty,
  // and the file listing returns nothing.
  savePath = folder.string();
  if (!engine::Files::Exists(folder)) engine::Files::CreateDirectories(folder);
}

engine::Vector2 MouseTrackRecorder::PointerWorld() const {
  // Falls back to the current main camera when the one found at Start is gone. With no camera at
  // all, the point is in screen coordinates instead of world ones.
  engine::Camera* camera = _mainCamera.Get() ? _mainCamera.Get() : engine::Camera::main();
  const engine::Vector3 screen = engine::Input::mousePosition();
  if (!camera) return {screen.x, screen.y};
  const engine::Vector3 w = camera->ScreenToWorldPoint(screen);
  return {w.x, w.y};
}

void MouseTrackRecorder::Update() {
  // The press frame records once (StartRecording), so a recording holds one position
  // per frame from the press on and replays frame for frame.
  if (engine::Input::GetMouseButtonDown(0)) {
    StartRecording();
  } else if (engine::Input::GetMouseButton(0) && isRecording) {
    RecordMousePosition();
  }
  // Tested apart from the press, so a press and release within one frame still give a finished
  // recording of one point.
  if (engine::Input::GetMouseButtonUp(0) && isRecording) StopRecording();
  if (engine::Input::GetKeyDown(SDLK_s) && !mousePositions.empty()) SaveTrajectory();
}

void MouseTrackRecorder::StartRecording() {
  mousePositions.clear();
  isRecording = true;
  RecordMousePosition();
  engine::Log::Info("开始记录鼠标轨迹");
}

void MouseTrackRecorder::RecordMousePosition() { mousePositions.push_back(PointerWorld()); }

void MouseTrackRecorder::StopRecording() {
  isRecording = false;
  engine::Log::Info("停止记录鼠标轨迹，共记录 {} 个点", mousePositions.size());
}

std::optional<std::filesystem::path> MouseTrackRecorder::SaveTrajectory() {
  if (mousePositions.empty()) {
    engine::Log::Warning("没有轨迹数据可保存");
    return std::nullopt;
  }
  if (savePath.empty()) Start();
  nlohmann::ordered_json j;
  j["positions"] = nlohmann::ordered_json::array();
  // The library turns a list of pairs that start with strings into an object, so each point is
  // stored with the keys x and y.
  for (engine::Vector2 p : mousePositions) j["positions"].push_back({{"x", p.x}, {"y", p.y}});
  j["recordTime"] = LocalTime("%Y-%m-%d_%H-%M-%S");
  j["pointCount"] = mousePositions.size();
  const std::filesystem::path file =
      std::filesystem::path(savePath) / ("mouse_trajectory_" + LocalTime("%Y%m%d_%H%M%S") + ".json");
  if (!engine::Files::WriteTextAtomic(file, j.dump(4))) return std::nullopt;
  engine::Log::Info("轨迹已保存到: {}", file.string());
  return file;
}

std::optional<MouseTrajectoryData> MouseTrackRecorder::LoadTrajectory(const std::string& filePath) {
  if (!engine::Files::Exists(filePath)) {
    engine::Log::Error("文件不存在: {}", filePath);
    return std::nullopt;
  }
  std::optional<StrokeFile> stroke = StrokeFile::Load(filePath);
  if (!stroke) return std::nullopt;
  MouseTrajectoryData data;
  for (const StrokeFile::Point& p : stroke->points) data.positions.push_back(p.position);
  // The count comes from the points read, not from the file's own pointCount.
  data.pointCount = static_cast<int32_t>(data.positions.size());
  if (auto text = engine::Files::ReadText(filePath)) {
    // With exceptions off, a failed parse gives a discarded value, which is not an object;
    // recordTime then keeps its default and the points are still returned.
    if (auto j = nlohmann::json::parse(*text, nullptr, false);
        j.is_object() && j.contains("recordTime") && j["recordTime"].is_string())
      data.recordTime = j["recordTime"].get<std::string>();
  }
  engine::Log::Info("已加载轨迹，包含 {} 个点", data.pointCount);
  return data;
}

std::vector<std::string> MouseTrackRecorder::GetSavedTrajectoryFiles() const {
  std::vector<std::string> out;
  if (savePath.empty()) return out;
  for (const std::string& name : engine::Files::List(savePath, ".json"))
    out.push_back((std::filesystem::path(savePath) / name).string());
  return out;
}
