/*
 * Turns anchors, pivot, size delta and anchored position into a local rectangle and a Transform
 * position, and takes outside moves of the Transform back in. Setters pull in such a move first,
 * then change their fields, bump the shared generation counter when a rectangle may differ, and
 * write positions, down the subtree if sizes or pivots are involved. Rectangle reads go through a
 * cache checked against that counter and the hierarchy version, recursing into the parent when
 * stale.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/scene/transform.h"

namespace engine {

RectTransform& RectTransform::GetOrAdd(GameObject& go) {
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return *go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The offset is recomputed from the position, not accumulated, so repeated calls before the next
// Apply() agree.
void RectTransform::PullFromTransform() const {
  Vector2 lp = transform().localPosition();
  if (!hasWritten_) {
    // First contact: a non-zero local position is where the widget was put.
    if (lp.x != 0.0f || lp.y != 0.0f) anchoredPosition_ = lp - AnchorReference();
    return;
  }
  if (transform().parent() != writtenParent_) {
    // Re-parented: a kept local position keeps the anchored position; a kept world
    // position (the local one changed) becomes an offset from the new anchors.
    if (lp.x != written_.x || lp.y != written_.y) anchoredPosition_ = lp - AnchorReference();
    return;
  }
  // Measured from the reference used at the last write, so a parent resized since then does not
  // count as a move. Written at 60 with reference 50 and then moved to 75, the offset becomes 25.
  if (lp.x != written_.x || lp.y != written_.y) anchoredPosition_ = lp - writtenReference_;
}

// The pivot fraction is taken between the two anchors. With parent x from -200 to 200, anchors
// 0.25 and 0.75 lie at -100 and 100; pivot 0.5 gives 0, pivot 0 gives -100.
Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {};
  Rect pr = parent->rect();
  Vector2 lo{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
  Vector2 hi{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

Vector2 RectTransform::anchoredPosition() const {
  PullFromTransform();
  return anchoredPosition_;
}

Rect RectTransform::rect() const {
  const uint64_t hierarchy = Transform::hierarchyVersion();
  // The stored value is one ahead of the counter, so the initial 0 can never match and the first
  // read computes.
  if (rectGeneration_ != generation_ + 1 || rectHierarchy_ != hierarchy) {
    rect_ = ComputeRect();
    rectGeneration_ = generation_ + 1;
    rectHierarchy_ = hierarchy;
  }
  return rect_;
}

Rect RectTransform::ComputeRect() const {
  Vector2 span{};
  if (RectTransform* parent = parentRect()) {
    Vector2 ps = parent->rect().Size();
    span = {(anchorMax_.x - anchorMin_.x) * ps.x, (anchorMax_.y - anchorMin_.y) * ps.y};
  }
  // A parent 400 wide with anchors 0 to 1 and a size delta of -40 gives width 360, and x = -180 at
  // pivot 0.5.
  Vector2 s = span + sizeDelta_;
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::Apply() {
  // Must precede the write below, which would otherwise overwrite a move made directly on the
  // Transform.
  PullFromTransform();
  Vector2 ref = AnchorReference();
  Vector3 lp = transform().localPosition();
  Vector2 target = ref + anchoredPosition_;
  writtenReference_ = ref;
  written_ = target;
  writtenParent_ = transform().parent();
  hasWritten_ = true;
  if (lp.x != target.x || lp.y != target.y) transform().SetLocalPosition({target.x, target.y, lp.z});
}

// Stops at a child without a RectTransform, just as parentRect() looks no further than the direct
// parent.
void RectTransform::ApplySubtree() {
  Apply();
  for (Transform* child : transform().children()) {
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->ApplySubtree();
  }
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // Pulled under the old anchors, because a first contact or re-parenting derives the offset from
  // them.
  PullFromTransform();
  if (anchorMin_ != v) RectsChanged();
  anchorMin_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  PullFromTransform();
  if (anchorMax_ != v) RectsChanged();
  anchorMax_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  PullFromTransform();
  if (anchorMin_ != min || anchorMax_ != max) RectsChanged();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplySubtree();
}

void RectTransform::SetPivot(Vector2 v) {
  PullFromTransform();
  if (pivot_ != v) RectsChanged();
  pivot_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  PullFromTransform();
  anchoredPosition_ = v;
  // Size and pivot are untouched, so the children's local positions still hold and no subtree pass
  // is needed.
  Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  PullFromTransform();
  if (sizeDelta_ != v) RectsChanged();
  sizeDelta_ = v;
  ApplySubtree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 span{};
  if (RectTransform* parent = parentRect()) {
    Vector2 ps = parent->rect().Size();
    span = {(anchorMax_.x - anchorMin_.x) * ps.x, (anchorMax_.y - anchorMin_.y) * ps.y};
  }
  Vector2 sd = sizeDelta_;
  // Size 300 over a span of 400 stores -100, which ComputeRect() adds back to the span.
  if (axis == Axis::Horizontal)
    sd.x = size - span.x;
  else
    sd.y = size - span.y;
  SetSizeDelta(sd);
}

Vector2 RectTransform::offsetMin() const {
  Vector2 ap = anchoredPosition();
  return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  Vector2 ap = anchoredPosition();
  return {ap.x + sizeDelta_.x * (1.0f - pivot_.x), ap.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// Moves the lower-left corner and leaves the upper-right one. At pivot 0.5, position 0 and size
// delta 100, setting -30 instead of -50 gives size delta 80 and position 10, so the other offset
// stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - offsetMin();
  PullFromTransform();
  RectsChanged();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2{offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y)};
  ApplySubtree();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  PullFromTransform();
  RectsChanged();
  sizeDelta_ += offset;
  // Shifting by the pivot's share of the growth holds the lower-left corner still.
  anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
  ApplySubtree();
}

void RectTransform::Stretch() {
  PullFromTransform();
  RectsChanged();
  anchorMin_ = {0.0f, 0.0f};
  anchorMax_ = {1.0f, 1.0f};
  sizeDelta_ = {};
  anchoredPosition_ = {};
  ApplySubtree();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.x, r.y, 0.0f});
  out[1] = t.TransformPoint({r.x, r.y + r.height, 0.0f});
  out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
  out[3] = t.TransformPoint({r.x + r.width, r.y, 0.0f});
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  Vector2 local = transform().InverseTransformPoint(world);
  return rect().Contains(local);
}

std::optional<Vector2> RectTransform::ScreenPoint(Vector2 fraction) const {
  Canvas* canvas = nullptr;
  for (const Transform* t = &transform(); t && !canvas; t = t->parent())
    canvas = t->gameObject().GetComponent<Canvas>();
  if (!canvas) return std::nullopt;
  // Layout runs before rect() and the matrix are read, so both describe the same state.
  canvas->rootCanvas()->UpdateLayout();
  const Rect r = rect();
  return canvas->LocalToScreen(transform()).MultiplyPoint({r.x + r.width * fraction.x, r.y + r.height * fraction.y});
}

}  // namespace engine
