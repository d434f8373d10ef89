// ShapePoint: one corner of a mask outline: a straight corner, or a quadratic Bézier
// corner bending towards its control point on the way to the next corner.
#pragma once

#include "engine/math/vector2.h"

enum class PointType { Straight = 0, Bezier = 1 };

struct ShapePoint {
  engine::Vector2 position{};
  engine::Vector2 controlPoint{0.2f, 0.2f};  // a new point's control point: position + (0.2, 0.2)
  PointType pointType = PointType::Straight;
};
