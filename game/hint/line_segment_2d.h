// One piece of a hint line: a straight segment or a Bezier curve between two points of
// its HintLineData2D, named by index. Plain record owned by its hint asset.
#pragma once

#include <cstdint>

#include "engine/math/vector2.h"
#include "game/hint/segment_type.h"

struct LineSegment2D {
  int32_t startIndex = 0;
  int32_t endIndex = 0;
  /// Authoring flag (ConnectPoints, ToggleConnection); drawing and playback ignore it.
  bool connected = false;
  /// Authoring value; drawing and playback ignore it.
  float minLineLength = 0.0f;
  SegmentType type = SegmentType::Straight;
  /// Bezier2: control point as an offset from the start point.
  engine::Vector2 bezierControlPoint{};
  /// Bezier3: first control point, an offset from the start point.
  engine::Vector2 bezierControlPoint1{};
  /// Bezier3: second control point, an offset from the end point.
  engine::Vector2 bezierControlPoint2{};
};
