/*
 * Builds a tween from the component's fields and holds it in tween_. Play kills the previous
 * tween, sets the start value if asked, creates the tween for the chosen kind and then applies the
 * settings common to every kind. Disabling and destroying kill it.
 */
#include "engine/ui/tween_animation.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/fade_target.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// A CanvasGroup is chosen over a graphic on the same object; null when there is neither.
IFadeTarget* FadeTargetOf(GameObject& go) {
  if (auto* group = go.GetComponent<CanvasGroup>()) return group;
  if (auto* graphic = go.GetComponent<Graphic>()) return graphic;
  return nullptr;
}
}  // namespace

void TweenAnimation::Play() {
  // Killed first, so a restart does not leave the old tween driving the same target, and an early
  // return below leaves nothing playing.
  tween_.Kill();
  Transform& t = transform();
  const Vector3 start = from;
  switch (kind) {
    case Kind::Move:
      // The jump happens at once, even when delay holds the tween itself back.
      if (useFrom) t.SetPosition(start);
      tween_ = Tweens::Move(t, to, duration);
      break;
    case Kind::LocalMove:
      if (useFrom) t.SetLocalPosition(start);
      tween_ = Tweens::LocalMove(t, to, duration);
      break;
    case Kind::Scale: {
      // A template's [x, y] leaves z at 0; a flat object keeps its own depth scale.
      const float z = t.localScale().z;
      if (useFrom) t.SetLocalScale({start.x, start.y, z});
      tween_ = Tweens::Scale(t, Vector3{to.x, to.y, z}, duration);
      break;
    }
    case Kind::Rotate:
      if (useFrom) t.SetLocalRotation(fromValue);
      tween_ = Tweens::LocalRotate(t, value, duration);
      break;
    case Kind::AnchorPos: {
      auto* rect = gameObject().GetComponent<RectTransform>();
      if (!rect) {
        // Leaves before the common settings below, since no new tween was made.
        Log::Warning("TweenAnimation on '{}': AnchorPos needs a RectTransform", gameObject().name());
        return;
      }
      if (useFrom) rect->SetAnchoredPosition({start.x, start.y});
      tween_ = Tweens::AnchorPos(*rect, {to.x, to.y}, duration);
      break;
    }
    case Kind::Fade: {
      IFadeTarget* target = FadeTargetOf(gameObject());
      if (!target) {
        Log::Warning("TweenAnimation on '{}': Fade needs a CanvasGroup or a graphic", gameObject().name());
        return;
      }
      if (useFrom) target->SetFadeAlpha(fromValue);
      tween_ = Tweens::Fade(*target, value, duration);
      break;
    }
  }
  tween_.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetRelative(relative).SetUpdate(unscaledTime);
  tween_.SetTarget(this);
}

void TweenAnimation::OnEnable() {
  if (playOnEnable) Play();
}

void TweenAnimation::OnDisable() { tween_.Kill(); }

void TweenAnimation::OnDestroy() { tween_.Kill(); }

}  // namespace engine
