// Tweens: the factory and control facade game code calls. Every factory creates a
// playing tween, registers it with the active scene's TweenSystem and returns its
// handle for the fluent setters. Transform tweens target the transform (so they die
// with it, and Kill(transform) or Kill(gameObject) ends them). Without an active
// scene the tween is created but never plays, and an error is logged.
//
// Default ease: OutQuad for value tweens, Linear for paths, delayed calls and
// sequences. Durations are seconds of scaled time unless SetUpdate(true).
//
// UI tweens stay generic so that this library knows nothing of the widgets: fades go
// through IFadeTarget, anchored moves through AnchorPos on anything with
// anchoredPosition()/SetAnchoredPosition(Vector2), and anything else through To().
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/fade_target.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/value_tweener.h"

namespace engine {

class Object;
class Transform;

class Tweens {
 public:
  /// World position to `to` in `seconds`.
  static Tween Move(Transform& transform, Vector3 to, float seconds);
  /// Local position (in the parent's space).
  static Tween LocalMove(Transform& transform, Vector3 to, float seconds);
  static Tween LocalMoveX(Transform& transform, float to, float seconds);
  static Tween LocalMoveY(Transform& transform, float to, float seconds);
  /// Local scale.
  static Tween Scale(Transform& transform, Vector3 to, float seconds);
  static Tween Scale(Transform& transform, float uniform, float seconds);
  /// Local rotation about z, degrees (no wrapping: 0 -> 720 spins twice).
  static Tween LocalRotate(Transform& transform, float degrees, float seconds);
  /// World position through the way points along a Catmull-Rom spline that starts
  /// at the current position; `resolution` chords per segment measure it.
  static Tween Path(Transform& transform, std::vector<Vector3> wayPoints, float seconds, int resolution = 10);
  /// Opacity of a widget (or anything fading).
  static Tween Fade(IFadeTarget& target, float alpha, float seconds);

  /// Any value through a getter and a setter (float, Vector2, Vector3, Color).
  template <typename T>
  static Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float seconds);

  /// A rect's anchored position (UI move), for any type with anchoredPosition() and
  /// SetAnchoredPosition(Vector2) that is an engine Object.
  template <typename Rect>
  static Tween AnchorPos(Rect& rect, Vector2 to, float seconds) {
    Rect* r = &rect;
    return To<Vector2>([r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, to,
                       seconds)
        .SetTarget(r);
  }

  /// Calls `callback` after `seconds` (a tween with no value; kill it to cancel).
  static Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime = false);
  /// An empty, playing sequence.
  static Sequence NewSequence();

  /// Kills every tween of this object (a game object: also of its transform and
  /// components); with complete, they jump to their end first. Returns the count.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static bool IsTweening(const Object* target);

  /// Registers a tween core with the active scene's system (used by the factories).
  static Tween Register(std::shared_ptr<TweenCore> core);
};

template <typename T>
Tween Tweens::To(std::function<T()> getter, std::function<void(T)> setter, T end, float seconds) {
  return Register(std::make_shared<ValueTweener<T>>(std::move(getter), std::move(setter), end, seconds));
}

}  // namespace engine
