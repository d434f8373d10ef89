// TweenAnimation: a tween a template composes onto its object, played each time the
// object is enabled: a panel that pops in, a button that pulses, a sign that bobs. It
// drives the object's own transform (Move, LocalMove, Scale, Rotate), its
// RectTransform's anchored position (AnchorPos), or the opacity of its CanvasGroup or
// first graphic (Fade). The tween dies when the component is disabled or destroyed.
//
//   {"type": "TweenAnimation", "fields": {"kind": "Scale", "from": [0.2, 0.2], "useFrom": true,
//     "to": [1, 1], "duration": 0.35, "ease": "OutBack", "unscaledTime": true}}
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenAnimation : public Component {
 public:
  enum class Kind { Move, LocalMove, Scale, Rotate, Fade, AnchorPos };

  Kind kind = Kind::Scale;
  /// End of Move and LocalMove (world units), Scale, AnchorPos (canvas units, x and y).
  Vector3 to{1.0f, 1.0f, 1.0f};
  /// End of Rotate (degrees about z) and Fade (opacity 0..1).
  float value = 1.0f;
  /// With useFrom the target jumps to from (or fromValue) before the tween starts;
  /// without it the tween starts where the target is.
  bool useFrom = false;
  Vector3 from{0.0f, 0.0f, 0.0f};
  float fromValue = 0.0f;
  float duration = 0.3f;  // seconds per loop
  float delay = 0.0f;     // seconds before the first loop
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  /// to and value are offsets from the start.
  bool relative = false;
  /// Runs on unscaled time, so it plays on a paused game (pause and result panels).
  bool unscaledTime = false;
  bool playOnEnable = true;

  /// Starts the tween again from the beginning (what enabling does with playOnEnable).
  void Play();
  const Tween& tween() const { return tween_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Tween tween_;
};

}  // namespace engine
