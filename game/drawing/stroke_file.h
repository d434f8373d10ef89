// StrokeFile: one drawn stroke as data, so that a hand's stroke can be saved, replayed
// frame for frame, used as a regression fixture or as a level's solution. A stroke is
// the primary pointer's world positions with their times: the first is the press, the
// last the release, the others moves, each delivered in its own frame when replayed.
//
// Format (JSON, version 1):
//   {"format": "bathline-stroke", "version": 1, "level": 3,
//    "points": [{"t": 0.0, "x": -2.5, "y": 1.0}, {"t": 0.0222, "x": -2.4, "y": 0.96}, ...]}
// t: seconds since the press (frame times, non-decreasing); x, y: world units. level:
// the level id the stroke was drawn in (0 for none). The finger-path recorder's files
// ({"positions": [{"x", "y"}, ...], "recordTime", "pointCount"}: one position per
// frame, no times) load through the same functions, timed at kRecorderFrameRate.
//
// Loading refuses, with an error naming the file and the JSON path: text that is not
// JSON or is cut short, an unknown format or version, no points, more than kMaxPoints,
// coordinates that are not finite or beyond kMaxCoordinate, times out of order.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/scripted_pointer.h"
#include "engine/math/vector2.h"

class HintLineData2D;
struct MouseTrajectoryData;

namespace engine {
class Camera;
}

class StrokeFile {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kFormat = "bathline-stroke";
  /// Longer than any hand's stroke (7 minutes at 45 frames per second).
  static constexpr size_t kMaxPoints = 20000;
  /// World units; a level's view spans about 20.
  static constexpr float kMaxCoordinate = 10000.0f;
  /// Frames per second of recorder files, which hold one position per frame.
  static constexpr int kRecorderFrameRate = 45;

  struct Point {
    double t = 0.0;  // seconds since the press
    engine::Vector2 position;
  };

  int32_t level = 0;
  std::vector<Point> points;

  /// Parses a stroke or recorder file's text; source names it in errors. nullopt with
  /// the error logged when it is malformed. The loader the fuzz harness calls.
  static std::optional<StrokeFile> Parse(std::string_view text, const std::string& source);
  /// Reads and parses a file; an unreadable file is an error naming it.
  static std::optional<StrokeFile> Load(const std::filesystem::path& path);
  /// Writes the stroke format (atomically); false with an error logged on failure.
  bool Save(const std::filesystem::path& path) const;
  nlohmann::json ToJson() const;

  /// One point per frame at frameRate, from the press on.
  static StrokeFile FromPositions(const std::vector<engine::Vector2>& positions, int frameRate, int32_t level = 0);
  static StrokeFile FromTrajectory(const MouseTrajectoryData& data, int frameRate = kRecorderFrameRate);
  /// A hint line drawn as one stroke: its pieces in order, each traced from start to
  /// end, points about spacing apart, one per frame at frameRate.
  static StrokeFile FromHintLine(const HintLineData2D& hint, float spacing, int frameRate, int32_t level = 0);

  /// The stroke as pointer events in world units: press at the first point, a move at
  /// every later one, release at the last point one frame after it (frameRate), so that
  /// the last point is sampled while the pointer is still held.
  std::vector<engine::PointerEvent> Events(int frameRate) const;
  /// A replay through the real pointer path: world positions go to the screen through
  /// the camera, as a hand's would come.
  engine::ScriptedPointer ToScriptedPointer(const engine::Camera& camera, int frameRate) const;
};
