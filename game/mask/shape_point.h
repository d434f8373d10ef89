// One corner of a mask outline: a straight corner, or a quadratic Bezier corner bending
// towards its control point on the way to the next corner.
#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

enum class PointType : int32_t { Straight = 0, Bezier = 1 };

struct ShapePoint {
  engine::Vector2 position{};
  engine::Vector2 controlPoint{0.2f, 0.2f};
  PointType pointType = PointType::Straight;
};
