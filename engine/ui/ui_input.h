// UIInput: the primary pointer as the interface sees it, a queue of press / move /
// release samples in screen pixels (origin bottom-left, y up). Whoever owns input
// (the window's event pump, a scripted pointer in tests and autoplay) pushes samples
// or sets the pointer state each frame; the UIEventSystem drains the queue at the
// start of the next frame, in order, so a tap that presses and releases within one
// frame still clicks.
#pragma once

#include <vector>

#include "engine/math/vector2.h"

namespace engine {

struct PointerSample {
  enum class Phase { Down, Move, Up, Scroll };
  Phase phase = Phase::Move;
  Vector2 position;     // screen pixels
  Vector2 scrollDelta;  // wheel steps, Scroll only
};

class UIInput {
 public:
  void PushDown(Vector2 position);
  void PushMove(Vector2 position);
  void PushUp(Vector2 position);
  void PushScroll(Vector2 position, Vector2 wheelSteps);
  /// Level-style feed: turns the difference from the last state into samples.
  void SetPointer(Vector2 position, bool isDown);

  Vector2 position() const { return position_; }
  bool isDown() const { return isDown_; }
  bool hasPending() const { return !pending_.empty(); }
  /// The queued samples, oldest first; the queue is left empty.
  std::vector<PointerSample> Drain();

 private:
  std::vector<PointerSample> pending_;
  Vector2 position_;
  bool isDown_ = false;
};

}  // namespace engine
