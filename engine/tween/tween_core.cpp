/*
 * Runs the clock shared by plain tweens and sequences. Advance adds frame time and passes the sum
 * to GotoElapsed, which applies the value through the virtual ApplyLocal and then fires the step,
 * update and completion callbacks in that order. A sequence calls GotoElapsed on its children
 * directly, so they are not auto-killed on completion and can be rewound for the next loop. Any
 * callback may kill the tween, hence the repeated killed_ checks.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double TweenCore::span() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay_) + static_cast<double>(duration()) * loops_;
}

void TweenCore::SetTarget(const Object* target, const void* owner) {
  hasTarget_ = target != nullptr;
  targetId_ = target;
  ownerId_ = owner;
  targetToken_ = target ? target->LifeTokenPtr() : nullptr;
}

int TweenCore::LoopsDone(double local) const {
  const double d = duration();
  const int cap = loops_ < 0 ? std::numeric_limits<int>::max() : loops_;
  // A loop without length is over at once, so every loop counts as done; for endless tweens that
  // is the largest int.
  if (d <= 0.0) return local >= 0.0 ? cap : 0;
  // The small addend keeps rounding from losing a loop: 2.9999999999 counts as 3.
  const double n = std::floor(local / d + 1e-9);
  return n >= static_cast<double>(cap) ? cap : static_cast<int>(n);
}

void TweenCore::LoopPosition(double local, int& loopIndex, float& fraction) const {
  const double d = duration();
  const int loops = loops_ < 0 ? std::numeric_limits<int>::max() : std::max(1, loops_);
  if (d <= 0.0) {
    loopIndex = loops_ < 0 ? 0 : loops - 1;
    fraction = 1.0f;
  } else {
    int done = LoopsDone(local);
    if (done >= loops) {
      loopIndex = loops - 1;
      fraction = 1.0f;
    } else {
      loopIndex = done;
      fraction = static_cast<float>((local - static_cast<double>(done) * d) / d);
      // A loop that has just ended shows its end, not the next loop's start.
      if (fraction <= 0.0f && done > 0 && local > 0.0 && std::fabs(local - done * d) < 1e-9) {
        loopIndex = done - 1;
        fraction = 1.0f;
      }
    }
  }
  // LoopsDone may round up just before a boundary, which leaves a slightly negative fraction.
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // With 2 s loops, local 2.5 is loop 1 at 0.25, shown as 0.75. Easing is applied after this flip,
  // so the way back retraces the same curve.
  if (loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1) fraction = 1.0f - fraction;
}

float TweenCore::EasedAt(double local, int* loopIndex) const {
  int index = 0;
  float fraction = 0.0f;
  LoopPosition(local, index, fraction);
  if (loopIndex) *loopIndex = index;
  return Easing::Evaluate(ease_, fraction, overshoot_);
}

void TweenCore::GotoElapsed(double elapsed) {
  if (killed_) return;
  // Frame deltas are floats: a sum that falls short of the end by less than ten
  // microseconds counts as the end, so a 2 s tween completes after 200 steps of 0.01 s.
  const double total = span();
  // For endless tweens total is infinite, so only the lower bound applies.
  const double target = elapsed >= total - kEndTolerance ? total : std::max(0.0, elapsed);
  const double previous = elapsed_;
  // Set before ApplyLocal, because a paused sequence overrides it from in there.
  elapsed_ = target;
  const double previousLocal = std::max(0.0, previous - delay_);
  if (target < delay_) {
    // Moved back into the delay (a yoyo sequence playing backwards): show the start.
    if (started_ && previous > delay_) ApplyLocal(previousLocal, 0.0, false);
    complete_ = false;
    return;
  }
  const double local = target - delay_;
  if (!started_) {
    started_ = true;
    // Runs once, after the delay has passed, so start values are those of that moment and already
    // set when onStart runs.
    Startup();
    if (onStart) onStart();
    if (killed_) return;
  }
  const bool first = firstApply_;
  // Cleared before ApplyLocal: a callback in there may call Rewind, which sets it again.
  firstApply_ = false;
  ApplyLocal(first ? 0.0 : previousLocal, local, first);
  if (killed_) return;
  // A sequence paused by one of its callbacks may have pulled its clock back.
  const double reached = std::max(0.0, elapsed_ - delay_);
  if (onStepComplete) {
    const int from = first ? 0 : LoopsDone(previousLocal);
    const int to = LoopsDone(reached);
    // At most 64 calls per step, which also bounds an endless tween of zero length.
    for (int i = from; i < to && i - from < 64 && !killed_; ++i) onStepComplete();
    if (killed_) return;
  }
  if (onUpdate) onUpdate();
  if (killed_) return;
  const bool atEnd = loops_ >= 0 && reached >= static_cast<double>(duration()) * loops_;
  // Moving back from the end re-arms onComplete for the next arrival.
  if (!atEnd) complete_ = false;
  if (atEnd && !complete_) {
    complete_ = true;
    if (onComplete) onComplete();
  }
}

void TweenCore::Advance(float dt) {
  if (killed_ || complete_ || !playing_) return;
  if (!TargetAlive()) {
    Kill();
    return;
  }
  GotoElapsed(elapsed_ + static_cast<double>(dt));
  if (complete_ && autoKill_) Kill();
}

void TweenCore::Rewind() {
  if (killed_) return;
  complete_ = false;
  elapsed_ = 0.0;
  // started_ stays set, so a replay keeps the start values first read; a tween that never started
  // has nothing to undo.
  if (!started_) return;
  if (TargetAlive()) RewindApply();
  firstApply_ = true;
}

void TweenCore::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_ && loops_ >= 0) {
    GotoElapsed(span());
    if (killed_) return;
  }
  // Set before OnKilled and onKill run, so a nested Kill from either returns at once.
  killed_ = true;
  OnKilled();
  if (onKill) {
    // Moved to a local so that whatever the callback captured is released once it has run.
    Callback cb = std::move(onKill);
    cb();
  }
}

}  // namespace engine
