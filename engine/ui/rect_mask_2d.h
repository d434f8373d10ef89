// RectMask2D: clips the drawing and the pointer hits of everything below it to its
// own rectangle (the viewport of a scroll view). Masks nest by intersection. The
// clip is the axis-aligned screen box of the rectangle, so a rotated mask clips to
// its bounds.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class RectMask2D final : public Component {};

}  // namespace engine
