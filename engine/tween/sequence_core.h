// The timeline behind a Sequence: child tweens placed at start times, callbacks at
// points in time, and intervals, played as one tween. Each frame the sequence moves
// from its previous local time to the new one and touches only what lies on the way:
// children whose span overlaps the traversed range are moved to their own local time
// (in order of start, so that a later child on the same property wins), callbacks in
// the range fire once in time order. A callback that pauses the sequence stops the
// traversal at its own time, so whatever starts there starts from its beginning when
// the sequence plays again.
//
// Loops: Restart rewinds every child (latest first, so the earliest start values
// win) before the next loop; Yoyo plays odd loops backwards without callbacks.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease_ = Ease::Linear; }

  float duration() const override { return length_; }

  /// Places a child at time `at` (seconds from the sequence's start); the sequence
  /// grows to cover it. A child with infinite loops plays one loop here.
  void InsertChild(float at, std::shared_ptr<TweenCore> child);
  void InsertCallback(float at, Callback callback);
  /// Moves every element later by `seconds` (Prepend).
  void ShiftAll(float seconds);
  /// Extends the sequence's length to at least `at` seconds.
  void ExtendTo(float at) { length_ = std::max(length_, at); }
  /// Start time of the element placed last (Join starts there).
  float lastInsertTime = 0.0f;

  size_t elementCount() const { return elements_.size(); }

 protected:
  void ApplyLocal(double previousLocal, double local, bool first) override;
  void RewindApply() override;
  void OnKilled() override;

 private:
  struct Element {
    float start = 0.0f;
    float span = 0.0f;  // 0 for callbacks
    std::shared_ptr<TweenCore> tween;
    Callback callback;
    size_t order = 0;
  };
  /// Moves through [a, b] of one loop's (eased) timeline; false when a callback
  /// paused the sequence, with the timeline time it stopped at in stoppedAt.
  bool Traverse(double a, double b, bool first, double& stoppedAt);
  void TraverseBackward(double a, double b);
  void RewindChildren();
  double EaseTimeline(double inLoop) const;

  std::vector<Element> elements_;  // sorted by start, then insertion order
  float length_ = 0.0f;
  size_t nextOrder_ = 0;
};

}  // namespace engine
