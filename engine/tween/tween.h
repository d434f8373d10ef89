// Tween: the handle game code keeps to a running tween or sequence, with the fluent
// setters that configure it right after creation:
//
//   Tweens::Scale(bg, Vector3::One(), 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// A handle is cheap to copy and never dangles: once the tween ends (completes with
// auto-kill, is killed, or its target dies) IsActive() answers false and every call
// is a no-op. Setters take effect when called before the tween starts (the usual
// case: in the same call as its creation); timing setters on a running tween apply
// from its next step.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/routine.h"
#include "engine/tween/tween_core.h"

namespace engine {

class Tween {
 public:
  using Callback = std::function<void()>;
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  /// Ease of every loop; overshoot only matters for the back eases.
  Tween& SetEase(Ease ease, float overshoot = Easing::kDefaultOvershoot);
  /// Seconds to wait before the first loop (start values are read after it).
  Tween& SetDelay(float seconds);
  /// Number of loops (-1 = forever) and how loops after the first play.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: advance with unscaled frame time, so the tween runs on while the game's
  /// time scale is 0 (pause screens). Default false (scaled time).
  Tween& SetUpdate(bool unscaledTime);
  /// false keeps a completed tween alive for Rewind/Restart (Kill it when done).
  Tween& SetAutoKill(bool autoKill);
  /// The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Binds the tween to an object: it dies with it and Tweens::Kill(object) finds it.
  Tween& SetTarget(const Object* target);
  Tween& OnStart(Callback callback);
  Tween& OnUpdate(Callback callback);
  /// After every finished loop (also the last).
  Tween& OnStepComplete(Callback callback);
  Tween& OnComplete(Callback callback);
  Tween& OnKill(Callback callback);

  void Play();
  void Pause();
  void TogglePause();
  /// Jumps to the end (completion callback runs), then ends it if auto-kill is on.
  void Complete();
  /// Ends the tween where it is; with complete, jumps to the end first.
  void Kill(bool complete = false);
  /// Back to the start values, paused.
  void Rewind();
  /// Back to the start values and playing.
  void Restart();

  bool IsActive() const { return core_ && !core_->killed(); }
  bool IsPlaying() const { return IsActive() && core_->playing() && !core_->complete(); }
  bool IsComplete() const { return core_ && core_->complete(); }
  /// Seconds elapsed, delay included.
  float Elapsed() const { return core_ ? static_cast<float>(core_->elapsed()) : 0.0f; }
  /// One loop's length in seconds (or, with includeLoops, delay excluded, every loop).
  float Duration(bool includeLoops = true) const;

  /// For routines: `co_await tween.WaitForCompletion();` resumes in the first frame
  /// after the tween completed or ended.
  detail::WaitAwaiter WaitForCompletion() const;

  const std::shared_ptr<TweenCore>& core() const { return core_; }
  bool operator==(const Tween& o) const { return core_ == o.core_; }

 protected:
  std::shared_ptr<TweenCore> core_;
};

}  // namespace engine
