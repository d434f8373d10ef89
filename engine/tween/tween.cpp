/*
 * Forwards the fluent setters and playback controls of a handle to the shared TweenCore, which
 * holds all the state, so copies of a handle control the same tween. Setters need only a core,
 * while playback calls also require that it has not been killed. Play and Pause just flip a flag
 * that the core reads when it advances.
 */
#include "engine/tween/tween.h"

#include <utility>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (core_) {
    core_->ease_ = ease;
    core_->overshoot_ = overshoot;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay_ = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // Any negative count becomes -1 and 0 becomes 1, since the core multiplies the loop length by
    // this number.
    core_->loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core_->loopType_ = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (core_) core_->unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative_ = relative;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (!core_) return *this;
  // The owner is the game object of a transform or component, and stays null for other objects. A
  // null target fails both casts and clears the binding.
  const void* owner = nullptr;
  if (auto* t = dynamic_cast<const Transform*>(target))
    owner = &t->gameObject();
  else if (auto* c = dynamic_cast<const Component*>(target))
    owner = &c->gameObject();
  core_->SetTarget(target, owner);
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  if (core_) core_->onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
  if (core_) core_->onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(Callback callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(Callback callback) {
  if (core_) core_->onKill = std::move(callback);
  return *this;
}

void Tween::Play() {
  if (IsActive()) core_->playing_ = true;
}
void Tween::Pause() {
  if (IsActive()) core_->playing_ = false;
}
void Tween::TogglePause() {
  if (IsActive()) core_->playing_ = !core_->playing_;
}

void Tween::Complete() {
  // An endless tween has no end to jump to, so the call is ignored.
  if (!IsActive() || core_->loops_ < 0) return;
  core_->GotoElapsed(core_->span());
  // GotoElapsed never applies auto-kill itself, so it is done here. complete() can still be false
  // if a callback paused a sequence on the way.
  if (core_->complete() && core_->autoKill_) core_->Kill();
}

void Tween::Kill(bool complete) {
  if (IsActive()) core_->Kill(complete);
}

void Tween::Rewind() {
  if (!IsActive()) return;
  core_->Rewind();
  core_->playing_ = false;
}

void Tween::Restart() {
  if (!IsActive()) return;
  // The delay runs again, but OnStart does not, because the core stays marked as started.
  core_->Rewind();
  core_->playing_ = true;
}

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  if (!includeLoops) return core_->duration();
  // Three 0.5 s loops after a 0.2 s delay span 1.7 s and give 1.5 here; endless loops give
  // infinity.
  return static_cast<float>(core_->span() - core_->delay_);
}

detail::WaitAwaiter Tween::WaitForCompletion() const {
  // The lambda holds its own reference, so the wait outlives this handle. An empty handle meets
  // the condition at once.
  std::shared_ptr<TweenCore> core = core_;
  return WaitUntil([core] { return !core || core->killed() || core->complete(); });
}

}  // namespace engine
