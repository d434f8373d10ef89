/*
 * Moves one icon through a single coroutine: delay, fade in, wait for the shared signal, flight,
 * fade out, callback. StartAnimation works out the destination and resets the flags, and the event
 * handler only sets a flag and a delay that the coroutine picks up. Stopping or disabling the icon
 * midway does not run the completion callback; only a finished run does.
 */
#include "game/ui/stamina_obj.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/manager/event_center.h"

namespace {
// Fast start, slow end: OutQuad(0.5) = 0.75.
float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
// Slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875, so the halves meet
// without a jump.
float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }
}  // namespace

void StaminaObj::Awake() {
  staminaImage = engine::Ref<engine::UIImage>(gameObject().GetComponent<engine::UIImage>());
  rectTransform = engine::Ref<engine::RectTransform>(gameObject().GetComponent<engine::RectTransform>());
  engine::CanvasGroup* group = gameObject().GetComponent<engine::CanvasGroup>();
  // The fades work through the canvas group, so one is added when the object has none.
  if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
  canvasGroup = engine::Ref<engine::CanvasGroup>(group);
  // Subscribed once for the icon's life: the signal only moves icons that wait.
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::StartStaminaAnim, this, &StaminaObj::OnStaminaAnimStart);
    _subscribed = true;
  }
}

void StaminaObj::OnDestroy() {
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance())
    ec->Unsubscribe(CustomEventType::StartStaminaAnim, this, &StaminaObj::OnStaminaAnimStart);
}

void StaminaObj::OnDisable() {
  _animating = false;
  _waiting = false;
  animationSequence = {};
}

void StaminaObj::SetAlpha(float alpha) {
  if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

void StaminaObj::StartAnimation(engine::RectTransform* target, float delay, float fadeInDur, float _moveDur,
                                float _fadeOutDur) {
  // Ends any earlier run first, so two routines never move the same icon.
  StopAnimation();
  SetAlpha(0.0f);
  transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  engine::Vector3 destination = transform().localPosition();
  if (target) {
    engine::Transform* parent = transform().parent();
    const engine::Vector3 world = target->transform().position();
    // The flight changes the local position, so the target's world position is converted into the
    // parent's space. Without a target the icon stays in place and only pulses and fades.
    destination = parent ? parent->InverseTransformPoint(world) : world;
    destination.z = 0.0f;
  }
  _released = false;
  _animating = true;
  animationSequence = StartRoutine(Animation(destination, delay, fadeInDur, _moveDur, _fadeOutDur));
  if (!animationSequence.valid()) _animating = false;
}

void StaminaObj::StopAnimation() {
  if (_animating && animationSequence.valid()) StopRoutine(animationSequence);
  animationSequence = {};
  _animating = false;
  _waiting = false;
}

// A signal that comes during the delay or the fade-in is remembered, and the icon then flies
// without waiting. If several arrive before takeoff, the last delay read counts.
void StaminaObj::OnStaminaAnimStart(float delay) {
  if (!_animating) return;
  _released = true;
  _releaseDelay = delay;
}

engine::Routine StaminaObj::Animation(engine::Vector3 destination, float delay, float fadeIn, float move,
                                      float fadeOut) {
  if (delay > 0.0f) co_await engine::WaitForSeconds(delay);
  for (float t = 0.0f; t < fadeIn;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    SetAlpha(OutQuad(std::min(t / fadeIn, 1.0f)));
  }
  SetAlpha(1.0f);
  _waiting = true;
  while (!_released) co_await engine::NextFrame();
  _waiting = false;
  if (_releaseDelay > 0.0f) co_await engine::WaitForSeconds(_releaseDelay);
  // Read only now, so the flight starts from where the icon is after the wait.
  const engine::Vector3 from = transform().localPosition();
  for (float t = 0.0f; t < move;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    const float k = std::min(move > 0.0f ? t / move : 1.0f, 1.0f);
    // A quarter of the way through the time, the icon has covered an eighth of the distance and
    // its scale is 1.1.
    transform().SetLocalPosition(from + (destination - from) * InOutQuad(k));
    // One pulse over the flight: up to 1.2 in its first half, back to 1 in the second.
    const float pulse = 1.0f + 0.2f * (k < 0.5f ? k * 2.0f : (1.0f - k) * 2.0f);
    transform().SetLocalScale({pulse, pulse, 1.0f});
  }
  transform().SetLocalPosition(destination);
  transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  for (float t = 0.0f; t < fadeOut;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    SetAlpha(1.0f - OutQuad(std::min(t / fadeOut, 1.0f)));
  }
  SetAlpha(0.0f);
  // Cleared before the callback, so a callback that starts the icon again does not make
  // StopAnimation stop the routine it is running in.
  _animating = false;
  animationSequence = {};
  if (onAnimationComplete) onAnimationComplete(this);
}
