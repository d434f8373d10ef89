// StaminaObj: one flying energy icon of the gain animation: fades in, waits for the
// StartStaminaAnim signal, flies to the energy counter with a small pulse, fades out,
// and hands itself back (onAnimationComplete) to be pooled.
#pragma once

#include <functional>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class UIImage;
}  // namespace engine

class StaminaObj : public engine::Component {
 public:
  engine::Ref<engine::UIImage> staminaImage;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  std::function<void(StaminaObj*)> onAnimationComplete;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void StartAnimation(engine::RectTransform* target, float delay, float fadeInDur, float _moveDur, float _fadeOutDur);
  void StopAnimation();
  void OnStaminaAnimStart(float delay);
  bool isAnimating() const { return _animating; }
  bool isWaiting() const { return _waiting; }

 private:
  engine::Routine Animation(engine::Vector3 destination, float delay, float fadeIn, float move, float fadeOut);
  void SetAlpha(float alpha);

  engine::RoutineHandle animationSequence{};
  bool _animating = false;
  bool _waiting = false;
  bool _released = false;
  float _releaseDelay = 0.0f;
  bool _subscribed = false;
};
