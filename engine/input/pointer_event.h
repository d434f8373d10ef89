// One event of the primary pointer: a press, a move, a release or a turn of the
// mouse wheel. The same record is a frame's input (Input::pointerEvents, screen
// pixels, origin bottom-left, y up), a step of a recorded stroke (ScriptedPointer:
// its time and, for strokes drawn in the world, world units) and what the
// interface's event system walks through.
#pragma once

#include "engine/math/vector2.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Move, Up, Scroll };
  /// Seconds from the start of a replayed stroke (0 for live input).
  double time = 0.0;
  Type type = Type::Move;
  /// Screen pixels (origin bottom-left), or world units when world is set.
  Vector2 position{};
  /// Position in world units (a stroke given in the world; never live input).
  bool world = false;
  /// Wheel steps, x right and y away from the user (Scroll only).
  Vector2 scrollDelta{};
};

}  // namespace engine
