/*
 * Queues pointer samples while tracking the last position and button state, which SetPointer
 * compares against to derive samples. Drain empties the queue but keeps that state, so a held
 * press carries over.
 */
#include "engine/ui/ui_input.h"

#include <utility>

namespace engine {

void UIInput::PushDown(Vector2 position) {
  // Closes an unfinished press at its last position, so presses and releases alternate.
  if (isDown_) PushUp(position_);
  pending_.push_back({PointerSample::Phase::Down, position, {}});
  position_ = position;
  isDown_ = true;
}

void UIInput::PushMove(Vector2 position) {
  pending_.push_back({PointerSample::Phase::Move, position, {}});
  position_ = position;
}

void UIInput::PushUp(Vector2 position) {
  // A release without a press is dropped.
  if (!isDown_) return;
  pending_.push_back({PointerSample::Phase::Up, position, {}});
  position_ = position;
  isDown_ = false;
}

void UIInput::PushScroll(Vector2 position, Vector2 wheelSteps) {
  pending_.push_back({PointerSample::Phase::Scroll, position, wheelSteps});
  position_ = position;
}

void UIInput::SetPointer(Vector2 position, bool isDown) {
  if (isDown && !isDown_) {
    PushDown(position);
  } else if (!isDown && isDown_) {
    // The move goes first, so a drag's final step precedes its release.
    if (position.x != position_.x || position.y != position_.y) PushMove(position);
    PushUp(position);
  } else if (position.x != position_.x || position.y != position_.y) {
    PushMove(position);
  }
}

std::vector<PointerSample> UIInput::Drain() {
  std::vector<PointerSample> out;
  out.swap(pending_);
  return out;
}

}  // namespace engine
