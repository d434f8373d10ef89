// MouseTrajectoryData: one saved finger-path recording (MouseTrackRecorder), written
// as indented JSON with the keys in this order: "positions" (objects {"x", "y"} in
// world units), "recordTime" ("yyyy-MM-dd_HH-mm-ss", local time) and "pointCount".
// StrokeFile reads such a file as a stroke, one point per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

struct MouseTrajectoryData {
  std::vector<engine::Vector2> positions;
  std::string recordTime;
  int32_t pointCount = 0;
};
