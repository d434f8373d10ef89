// Shape of one piece of a hint line (LineSegment2D).
#pragma once

#include <cstdint>

enum class SegmentType : int32_t {
  Straight = 0,
  Bezier2 = 1,  // quadratic: one control point, an offset from the start
  Bezier3 = 2,  // cubic: control points as offsets from the start and from the end
};
