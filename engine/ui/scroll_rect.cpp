/*
 * Moves a content rectangle within a viewport by drag, wheel, glide or direct setting. Input
 * handlers and LateUpdate() refresh both bounds in viewport space, work out a wanted anchored
 * position, correct it by how far it would leave a gap at an edge, and hand it to one setter that
 * respects locked axes. Dragging holds off the glide and spring in LateUpdate(), which meanwhile
 * measures the velocity that carries on after release. Change events also come from there, once
 * per frame at most.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Critically damped spring towards target (the classic game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // The polynomial approximates exp(x), so no step size makes the spring unstable.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step passed the target; it then lands there with zero velocity instead of
  // swinging back.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
  }
  return output;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  // Can add a RectTransform to this object, even from a const call.
  return &RectTransform::GetOrAdd(gameObject());
}

bool ScrollRect::PointerToViewport(Vector2 screen, Vector2& local) const {
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  if (!canvas) return false;
  local = canvas->ScreenToLocal(viewport()->transform(), screen);
  return true;
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewport();
  viewBounds_ = view->rect();
  RectTransform* c = content_.Get();
  if (!c) {
    // Equal bounds leave no gap and no range, so nothing scrolls without content.
    contentBounds_ = viewBounds_;
    return;
  }
  // Content corners in viewport space.
  Matrix2D m = view->transform().worldToLocalMatrix() * c->transform().localToWorldMatrix();
  Rect r = c->rect();
  Vector2 p0 = m.MultiplyPoint({r.x, r.y});
  Rect b{p0.x, p0.y, 0.0f, 0.0f};
  b.Encapsulate(m.MultiplyPoint({r.x + r.width, r.y}));
  b.Encapsulate(m.MultiplyPoint({r.x, r.y + r.height}));
  b.Encapsulate(m.MultiplyPoint({r.x + r.width, r.y + r.height}));
  // Content smaller than the view counts as view-sized, grown about its pivot, so a
  // short list rests where its pivot puts it instead of drifting.
  Vector2 pivot = c->pivot();
  if (b.width < viewBounds_.width) {
    float grow = viewBounds_.width - b.width;
    b.x -= grow * pivot.x;
    b.width = viewBounds_.width;
  }
  // Content 100 high in a view of 400 grows by 300; pivot 1 puts all of it below, so the top edge
  // stays.
  if (b.height < viewBounds_.height) {
    float grow = viewBounds_.height - b.height;
    b.y -= grow * pivot.y;
    b.height = viewBounds_.height;
  }
  contentBounds_ = b;
}

// Returns the shift that closes the gap left after moving by delta. With the view at 0 to 400 and
// content at -600 to 400, delta -50 puts the top at 350 and the result is 50. Bounds are at least
// view-sized, so opposite edges cannot both show a real gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.Min() + delta;
  Vector2 max = contentBounds_.Max() + delta;
  if (horizontal) {
    float maxOffset = viewBounds_.Max().x - max.x;
    float minOffset = viewBounds_.Min().x - min.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = viewBounds_.Max().y - max.y;
    float minOffset = viewBounds_.Min().y - min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Grows ever more slowly and stays below viewSize: 100 units past the end of a 400 view give
  // about 48.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) {
    c->SetAnchoredPosition(position);
    // Keeps the cached bounds in step with the new position, which CalculateOffset() relies on.
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*e*/) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  // From the press, not from where the drag threshold was crossed, so the content
  // stays under the finger.
  if (!PointerToViewport(e.pressPosition, pointerStartLocal_)) return;
  contentStartPosition_ = content_.Get()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content_.Get()) return;
  Vector2 local;
  if (!PointerToViewport(e.position, local)) return;
  UpdateBounds();
  // Taken from the drag's start rather than the last event, so resistance and rounding do not
  // build up.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content_.Get()->anchoredPosition());
  position += offset;
  // The offset has already brought the content to its limit; this lets it out again by the damped
  // amount. Clamped stays at the limit.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate() can glide on from it.
void ScrollRect::OnEndDrag(PointerEventData& /*e*/) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1.0f;  // wheel up shows what is above: content moves down
  // A view with a single axis takes whichever wheel direction is stronger, so a sideways wheel
  // still scrolls a vertical list.
  if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
  if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
  Vector2 position = content_.Get()->anchoredPosition() + delta * scrollSensitivity;
  // Elastic may overshoot here; the spring in LateUpdate() brings it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_.Get()->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0.0f && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.0f) {
        float speed = Axis(velocity_, axis);
        float p = Axis(position, axis);
        float next = SmoothDamp(p, p + Axis(offset, axis), speed, elasticity, dt);
        // Below one unit per second the motion is cut to zero, as the decay alone would never
        // reach it.
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        SetAxis(position, axis, next);
        SetAxis(velocity_, axis, speed);
      } else if (inertia) {
        // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of 1000 is
        // about 367 after half a second.
        float v = Axis(velocity_, axis) * std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1.0f) v = 0.0f;
        SetAxis(velocity_, axis, v);
        SetAxis(position, axis, Axis(position, axis) + v * dt);
      } else {
        SetAxis(velocity_, axis, 0.0f);
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  Vector2 now = c->anchoredPosition();
  if (dragging_ && inertia && dt > 0.0f) {
    Vector2 fresh = (now - prevPosition_) / dt;
    // Blended over several frames, so one uneven frame before release does not decide the glide;
    // at 60 frames per second each sample weighs about a sixth.
    velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10.0f);
  }
  if (!horizontal) velocity_.x = 0.0f;
  if (!vertical) velocity_.y = 0.0f;
  // The first pass has no earlier position to compare with and raises no event. A listener that
  // moves the content is noticed next frame, since the position stored below was read before the
  // call.
  if (hasPrev_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = now;
  hasPrev_ = true;
}

void ScrollRect::OnDisable() {
  // Later drag events are ignored until a new drag begins.
  dragging_ = false;
  velocity_ = {};
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float contentSize = Axis(contentBounds_.Size(), axis), viewSize = Axis(viewBounds_.Size(), axis);
    float range = contentSize - viewSize;
    // Nothing to scroll: the answer is one end or the other, never a division by zero.
    if (range <= 0.0f) {
      SetAxis(out, axis, Axis(viewBounds_.Min(), axis) > Axis(contentBounds_.Min(), axis) ? 1.0f : 0.0f);
      continue;
    }
    SetAxis(out, axis, (Axis(viewBounds_.Min(), axis) - Axis(contentBounds_.Min(), axis)) / range);
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  RectTransform* c = content_.Get();
  if (!c) return;
  UpdateBounds();
  Vector2 position = c->anchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float range = Axis(contentBounds_.Size(), axis) - Axis(viewBounds_.Size(), axis);
    // Inverts normalizedPosition(). With the view starting at 0 and a range of 600, value 0.5
    // wants the content's lower edge at -300. Values outside 0 to 1 are not clamped here.
    float wantedMin = Axis(viewBounds_.Min(), axis) - Axis(value, axis) * range;
    float delta = wantedMin - Axis(contentBounds_.Min(), axis);
    SetAxis(position, axis, Axis(position, axis) + delta);
  }
  SetContentAnchoredPosition(position);
  // A remaining glide would carry the content away from the requested place.
  velocity_ = {};
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  Vector2 n = normalizedPosition();
  n.y = value;
  SetNormalizedPosition(n);
}

}  // namespace engine
