/*
 * Builds tweens from getter and setter lambdas, passes their cores through Register to the active
 * scene's system and returns handles. The object factories also set a target, which ties the tween
 * to the life of the object whose raw pointer the lambdas hold. The control functions forward to
 * the same system and return 0 or false when no scene is active.
 */
#include "engine/tween/tweens.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/tween/path_tweener.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_system.h"

namespace engine {

namespace {
// Null only when no scene is active; otherwise the system is added if absent, even for a mere
// query.
TweenSystem* ActiveSystem() {
  Scene* scene = Scene::Active();
  return scene ? &TweenSystem::Of(*scene) : nullptr;
}
}  // namespace

Tween Tweens::Register(std::shared_ptr<TweenCore> core) {
  if (TweenSystem* system = ActiveSystem()) {
    // The core is copied, not moved, because the handle below shares it. Add only stores it, so
    // setters chained onto the returned handle take effect before its first step.
    system->Add(core);
  } else {
    Log::Error("Tweens: no active scene; the tween will not play");
  }
  return Tween(std::move(core));
}

Tween Tweens::Move(Transform& transform, Vector3 to, float seconds) {
  Transform* t = &transform;
  // The lambdas capture the pointer by value because they outlive this call. The getter runs only
  // when the tween leaves its delay, so the move starts from the position held then.
  return To<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, seconds).SetTarget(t);
}

Tween Tweens::LocalMove(Transform& transform, Vector3 to, float seconds) {
  Transform* t = &transform;
  return To<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, seconds)
      .SetTarget(t);
}

Tween Tweens::LocalMoveX(Transform& transform, float to, float seconds) {
  Transform* t = &transform;
  return To<float>([t] { return t->localPosition().x; },
                   [t](float x) {
                     // Rereads the whole position on each write and replaces only x, so a
                     // LocalMoveY on the same transform can run alongside. With the position at
                     // (3, 5, 0) and x at 4, it writes (4, 5, 0).
                     Vector3 p = t->localPosition();
                     p.x = x;
                     t->SetLocalPosition(p);
                   },
                   to, seconds)
      .SetTarget(t);
}

Tween Tweens::LocalMoveY(Transform& transform, float to, float seconds) {
  Transform* t = &transform;
  return To<float>([t] { return t->localPosition().y; },
                   [t](float y) {
                     Vector3 p = t->localPosition();
                     p.y = y;
                     t->SetLocalPosition(p);
                   },
                   to, seconds)
      .SetTarget(t);
}

Tween Tweens::Scale(Transform& transform, Vector3 to, float seconds) {
  Transform* t = &transform;
  return To<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, seconds)
      .SetTarget(t);
}

Tween Tweens::Scale(Transform& transform, float uniform, float seconds) {
  return Scale(transform, Vector3{uniform, uniform, uniform}, seconds);
}

Tween Tweens::LocalRotate(Transform& transform, float degrees, float seconds) {
  Transform* t = &transform;
  // Degrees are blended as plain numbers, with no shortest way round: from 350 to 10, half the
  // eased progress gives 180.
  return To<float>([t] { return t->localRotation(); }, [t](float d) { t->SetLocalRotation(d); }, degrees, seconds)
      .SetTarget(t);
}

Tween Tweens::Path(Transform& transform, std::vector<Vector3> wayPoints, float seconds, int resolution) {
  Transform* t = &transform;
  return Register(std::make_shared<PathTweener>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); },
                                                std::move(wayPoints), seconds, resolution))
      .SetTarget(t);
}

Tween Tweens::Fade(IFadeTarget& target, float alpha, float seconds) {
  IFadeTarget* f = &target;
  // The cast finds the Object part of the same instance at run time, and gives null if the fade
  // target is not an Object.
  return To<float>([f] { return f->fadeAlpha(); }, [f](float a) { f->SetFadeAlpha(a); }, alpha, seconds)
      .SetTarget(dynamic_cast<const Object*>(f));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool unscaledTime) {
  // With no setter, ApplyLocal returns before writing, so only the clock runs until completion
  // fires the callback. No target is set here, so Kill by object does not find this tween, though
  // KillAll does.
  return To<float>(nullptr, nullptr, 0.0f, seconds)
      .SetEase(Ease::Linear)
      .SetUpdate(unscaledTime)
      .OnComplete(std::move(callback));
}

Sequence Tweens::NewSequence() {
  auto core = std::make_shared<SequenceCore>();
  // Registers a copy of the pointer and drops the plain Tween handle, since the caller needs a
  // Sequence handle over the same core.
  Register(core);
  return Sequence(std::move(core));
}

int Tweens::Kill(const Object* target, bool complete) {
  TweenSystem* s = ActiveSystem();
  return s ? s->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
  TweenSystem* s = ActiveSystem();
  return s ? s->KillAll(complete) : 0;
}

int Tweens::Pause(const Object* target) {
  TweenSystem* s = ActiveSystem();
  return s ? s->Pause(target) : 0;
}

int Tweens::Play(const Object* target) {
  TweenSystem* s = ActiveSystem();
  return s ? s->Play(target) : 0;
}

bool Tweens::IsTweening(const Object* target) {
  TweenSystem* s = ActiveSystem();
  return s && s->IsTweening(target);
}

}  // namespace engine
