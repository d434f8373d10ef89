/*
 * Plays child tweens and callbacks from one list sorted by start time. ApplyLocal cuts a step into
 * loops, maps each part through the ease, and hands it to Traverse or, for odd yoyo loops,
 * TraverseBackward, which move the children with GotoElapsed. User callbacks can kill or pause the
 * sequence in the middle of a step, so the state is checked again after they may have run.
 */
#include "engine/tween/sequence_core.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

void SequenceCore::InsertChild(float at, std::shared_ptr<TweenCore> child) {
  if (!child || child->killed() || child.get() == this) return;
  child->sequenced_ = true;
  // Must come before span() is read below, since an endless child has an infinite span and would
  // make the sequence's length infinite.
  if (child->loops_ < 0) child->loops_ = 1;
  Element e;
  e.start = std::max(0.0f, at);
  // A snapshot: changing the child's delay or loops afterwards does not move the sequence's end.
  e.span = static_cast<float>(child->span());
  e.tween = std::move(child);
  e.order = nextOrder_++;
  lastInsertTime = e.start;
  length_ = std::max(length_, e.start + e.span);
  // upper_bound places the element after those with an equal start, so ties keep insertion order
  // and Traverse can stop at the first start past its range.
  auto pos = std::upper_bound(elements_.begin(), elements_.end(), e.start,
                              [](float s, const Element& x) { return s < x.start; });
  elements_.insert(pos, std::move(e));
}

void SequenceCore::InsertCallback(float at, Callback callback) {
  Element e;
  e.start = std::max(0.0f, at);
  e.callback = std::move(callback);
  e.order = nextOrder_++;
  lastInsertTime = e.start;
  length_ = std::max(length_, e.start);
  auto pos = std::upper_bound(elements_.begin(), elements_.end(), e.start,
                              [](float s, const Element& x) { return s < x.start; });
  elements_.insert(pos, std::move(e));
}

void SequenceCore::ShiftAll(float seconds) {
  for (auto& e : elements_) e.start += seconds;
  length_ += seconds;
  lastInsertTime += seconds;
}

double SequenceCore::EaseTimeline(double inLoop) const {
  // Linear returns the double untouched, without the round trip through float. Otherwise, a length
  // of 2 with InQuad maps 1 s to 2 * 0.25 = 0.5 s.
  if (ease_ == Ease::Linear || length_ <= 0.0f) return inLoop;
  return length_ * Easing::Evaluate(ease_, static_cast<float>(inLoop / length_), overshoot_);
}

bool SequenceCore::Traverse(double a, double b, bool first, double& stoppedAt) {
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Copy: a callback may append to this sequence and move the vector.
    const float start = elements_[i].start;
    if (start > b + 1e-9) break;
    if (elements_[i].callback) {
      // The range excludes a and includes b, so a callback at 0.5 fires in the step 0 to 0.5 but
      // not again in 0.5 to 1. Only the first pass includes a, which lets a callback at 0 fire.
      if (start > a + 1e-9 || (first && start >= a - 1e-9)) {
        Callback cb = elements_[i].callback;
        cb();
        // Returns true here as well; false means paused only, so the caller has to check killed()
        // itself.
        if (killed()) return true;
        if (!playing_) {
          stoppedAt = start;
          return false;
        }
      }
      continue;
    }
    std::shared_ptr<TweenCore> child = elements_[i].tween;
    const double end = static_cast<double>(start) + elements_[i].span;
    if (end > a + 1e-9 || (first && end >= a - 1e-9)) {
      // Capping at the span brings a child that the step jumps over to its exact end.
      child->GotoElapsed(std::min(b - start, static_cast<double>(elements_[i].span)));
      if (killed()) return true;
    }
  }
  return true;
}

void SequenceCore::TraverseBackward(double a, double b) {
  // Goes from latest to earliest so that, where children share a property, the earlier one writes
  // last, as suits a timeline running backwards.
  for (size_t i = elements_.size(); i-- > 0;) {
    const Element& e = elements_[i];
    if (!e.tween || e.start >= a) continue;
    if (static_cast<double>(e.start) + e.span < b) continue;
    std::shared_ptr<TweenCore> child = e.tween;
    child->GotoElapsed(std::max(0.0, b - e.start));
    if (killed()) return;
  }
}

void SequenceCore::RewindChildren() {
  // Say one child moves a value 0 to 1 and a later one 1 to 2: this order writes 1, then 0,
  // leaving the true start.
  for (size_t i = elements_.size(); i-- > 0;) {
    if (elements_[i].tween) elements_[i].tween->Rewind();
  }
}

void SequenceCore::RewindApply() { RewindChildren(); }

void SequenceCore::OnKilled() {
  // Emptied first, so an onKill callback of a child that reaches back into this sequence finds no
  // elements and cannot disturb the loop.
  std::vector<Element> elements = std::move(elements_);
  elements_.clear();
  for (auto& e : elements) {
    if (e.tween) e.tween->Kill();
  }
}

void SequenceCore::ApplyLocal(double previousLocal, double local, bool first) {
  const double d = length_;
  double stoppedAt = 0.0;
  if (d <= 0.0) {
    if (first) Traverse(0.0, 0.0, true, stoppedAt);
    return;
  }
  const int loops = loops_ < 0 ? std::numeric_limits<int>::max() : std::max(1, loops_);
  // Loop index of local time; a time exactly on a boundary still belongs to the loop
  // that ends there, so that loop is finished before the next one rewinds.
  auto loopOf = [&](double x) {
    double n = std::floor(x / d);
    if (n > 0.0 && std::fabs(x - n * d) < 1e-9) n -= 1.0;
    return n >= static_cast<double>(loops - 1) ? loops - 1 : static_cast<int>(std::max(0.0, n));
  };
  // With d = 2 and Restart, a step from 1.5 to 2.5 plays loop 0 from 1.5 to 2, rewinds, then plays
  // loop 1 from 0 to 0.5.
  int fromLoop = first ? 0 : loopOf(previousLocal);
  const int toLoop = loopOf(local);
  double from = first ? 0.0 : previousLocal - static_cast<double>(fromLoop) * d;
  bool loopFirst = first;
  // A frame spanning many loops only plays the last two in full.
  if (toLoop - fromLoop > 2) {
    fromLoop = toLoop - 1;
    from = 0.0;
    if (loopType_ != LoopType::Yoyo) RewindChildren();
    loopFirst = true;
  }
  for (int loop = fromLoop; loop <= toLoop; ++loop) {
    if (loop != fromLoop) {
      from = 0.0;
      if (loopType_ != LoopType::Yoyo) {
        RewindChildren();
        // Lets callbacks at time 0 fire again in each restarted loop.
        loopFirst = true;
      }
    }
    const double to = loop == toLoop ? local - static_cast<double>(loop) * d : d;
    const bool forward = !(loopType_ == LoopType::Yoyo && (loop % 2) == 1);
    if (forward) {
      if (!Traverse(EaseTimeline(from), EaseTimeline(to), loopFirst, stoppedAt)) {
        // Pulls the clock back to the callback: delay 0.2, loop 1, d = 2 and a stop at 0.5 give
        // 2.7. stoppedAt is timeline time, which equals loop time only without an ease.
        if (ease_ == Ease::Linear) OverrideElapsed(delay_ + static_cast<double>(loop) * d + stoppedAt);
        return;
      }
    } else {
      // Odd loops mirror time: with d = 2, loop time 0.5 to 0.75 is timeline 1.5 down to 1.25.
      TraverseBackward(EaseTimeline(d - from), EaseTimeline(d - to));
    }
    if (killed()) return;
    loopFirst = false;
  }
}

}  // namespace engine
