// The state shared by every tween kind: timing (delay, duration, loops), easing,
// target liveness, play state and callbacks. A core is owned through shared_ptr by the
// TweenSystem (while it runs at top level), by the Sequence that holds it, and by every
// Tween handle that game code keeps. Subclasses say what one position means
// (ApplyLocal): a value tweener writes a value, a sequence moves its children.
//
// Time model. `elapsed` runs from 0 to span() = delay + duration * loops (unbounded
// for infinite loops). A top-level core is advanced by the TweenSystem with the frame
// delta; a core inside a sequence is moved to the sequence's local time by GotoElapsed.
// Start values are captured lazily, the first time the core leaves its delay, so that
// tweens appended one after another chain from where the previous one ended.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/object.h"
#include "engine/tween/easing.h"

namespace engine {

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  using Callback = std::function<void()>;
  /// Seconds short of the end that still count as the end (float frame deltas).
  static constexpr double kEndTolerance = 1e-5;
  virtual ~TweenCore() = default;

  /// One loop's length in seconds.
  virtual float duration() const { return duration_; }
  /// Delay plus every loop, seconds; +infinity for infinite loops.
  double span() const;

  /// Moves to an absolute elapsed time (clamped to the span), applying the value,
  /// firing start, step, update and completion callbacks along the way.
  void GotoElapsed(double elapsed);
  /// Top-level step: kills the core when its target died, else advances it by dt
  /// (ignored while paused, complete or killed).
  void Advance(float dt);
  /// Back to elapsed 0 with the start value re-applied (a started core only).
  virtual void Rewind();
  /// Ends the core; with complete, jumps to its end first (completion callback runs).
  void Kill(bool complete = false);

  bool killed() const { return killed_; }
  bool complete() const { return complete_; }
  bool playing() const { return playing_; }
  bool started() const { return started_; }
  double elapsed() const { return elapsed_; }
  /// Whether the target (when one was set) is still alive.
  bool TargetAlive() const { return !hasTarget_ || (targetToken_ && targetToken_->alive); }
  /// True when the core tweens this object (or, for a game object, anything on it).
  bool MatchesTarget(const void* id) const { return hasTarget_ && (targetId_ == id || ownerId_ == id); }

  // Configuration (the Tween handle's fluent setters land here).
  float duration_ = 0.0f;  // seconds per loop
  float delay_ = 0.0f;     // seconds before the first loop
  int loops_ = 1;          // -1 = forever
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = Easing::kDefaultOvershoot;
  bool unscaled_ = false;  // advance with unscaled frame time
  bool autoKill_ = true;   // drop the core when it completes
  bool playing_ = true;
  bool sequenced_ = false;  // owned by a sequence; the system no longer advances it
  bool relative_ = false;   // a value tween's end is an offset from its start value

  /// Binds the core to an engine object: it is killed when the object dies, and
  /// Tweens::Kill(object) finds it. owner is the object's game object, if any.
  void SetTarget(const Object* target, const void* owner);
  const void* targetId() const { return targetId_; }

  Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

 protected:
  /// Captures start values; runs once when the core first leaves its delay.
  virtual void Startup() {}
  /// Applies local time (0 .. duration * loops, after the delay). first is true on
  /// the core's first application since it started or was rewound.
  virtual void ApplyLocal(double previousLocal, double local, bool first) = 0;
  /// Puts back the start state of a started core (Rewind); a value tweener applies
  /// its start value, a sequence rewinds its children.
  virtual void RewindApply() { ApplyLocal(0.0, 0.0, true); }
  /// Called once when the core is killed (a sequence kills its children).
  virtual void OnKilled() {}
  /// Loop-local progress of local time: the loop index and the linear fraction of
  /// that loop, already reversed on the backward loops of a yoyo.
  void LoopPosition(double local, int& loopIndex, float& fraction) const;
  /// Eased progress of local time (LoopPosition through the ease).
  float EasedAt(double local, int* loopIndex) const;
  /// Loops finished by local time.
  int LoopsDone(double local) const;
  /// A sequence paused by its own callback stops its clock where the callback sat.
  void OverrideElapsed(double elapsed) { elapsed_ = elapsed; }

 private:
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool firstApply_ = true;
  double elapsed_ = 0.0;
  bool hasTarget_ = false;
  const void* targetId_ = nullptr;
  const void* ownerId_ = nullptr;
  std::shared_ptr<const LifeToken> targetToken_;
};

}  // namespace engine
