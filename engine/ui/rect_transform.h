// RectTransform: the rectangle of an interface widget, as a component beside the
// object's Transform. The rectangle is placed by anchors (fractions of the parent's
// rectangle), a pivot (fraction of its own rectangle), an anchored position (offset
// of the pivot from the anchor reference point, canvas units) and a size delta (how
// much larger the rectangle is than the span between its anchors).
//
// The Transform's local position is kept in step: every setter here writes it, and
// the canvas layout pass rewrites it once per frame after a parent changed size.
// Moving the Transform directly (a local-move tween) is picked up as a new anchored
// position on the next read. Rotation and scale stay on the Transform.
//
// Widgets (Image, Text, Button, ...) add one on first use when their object has none;
// GetOrAdd is the way to reach it from code.
#pragma once

#include <optional>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() { ++generation_; }
  ~RectTransform() override { ++generation_; }
  /// Children stop finding it as soon as it is on its way out.
  void OnDestroy() override { RectsChanged(); }

  /// The RectTransform of go, added when missing.
  static RectTransform& GetOrAdd(GameObject& go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  /// Offset of the pivot from the anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  /// Size minus the span of the anchors, canvas units.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  /// Changes the pivot keeping the anchored position (the rectangle moves).
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  /// Sets the size along one axis, whatever the anchors span.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Lower-left corner relative to the lower-left anchor / upper-right relative to
  /// the upper-right anchor (the "left, bottom" and "-right, -top" offsets).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  /// Anchors (0,0)-(1,1), zero offsets: fills the parent.
  void Stretch();

  /// The rectangle in this object's local space (origin at the pivot), canvas units.
  /// Kept between calls while no rectangle's anchors, pivot or size and no parent
  /// anywhere changed (a steady interface reads it without walking up the tree).
  Rect rect() const;
  Vector2 size() const { return rect().Size(); }
  /// The parent's RectTransform, or null for a root of the interface tree.
  RectTransform* parentRect() const;
  /// The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  /// Whether a point in world space lies inside the rectangle.
  bool ContainsWorldPoint(Vector2 world) const;
  /// Where a point of the rectangle is on the screen, in pixels with the origin at the
  /// bottom left (Input's convention): (0.5, 0.5) is the centre, (0, 0) the lower-left
  /// corner. Lays the canvas out first, so it holds for the next hit test; end-to-end
  /// tests tap real buttons there. Nullopt when the object is under no canvas.
  std::optional<Vector2> ScreenPoint(Vector2 fraction = {0.5f, 0.5f}) const;

  /// Writes the Transform's local position from the anchors (this object only).
  void Apply();
  /// Apply() here and in every RectTransform below (after a size or pivot change).
  void ApplySubtree();

 private:
  void PullFromTransform() const;
  Vector2 AnchorReference() const;
  Rect ComputeRect() const;
  /// Anchors, pivot or size delta of some rectangle changed (or one came or went).
  static void RectsChanged() { ++generation_; }

  // Counts changes to what rectangles are made of, process-wide (main thread only).
  static inline uint64_t generation_ = 0;
  mutable Rect rect_{};
  mutable uint64_t rectGeneration_ = 0;  // generation_ + 1 when rect_ was made; 0: never
  mutable uint64_t rectHierarchy_ = 0;   // Transform::hierarchyVersion() then

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_{};
  // What Apply() last wrote into the Transform, and the anchor point it used; a
  // different local position found there later was set by someone else.
  mutable Vector2 written_{};
  mutable Vector2 writtenReference_{};
  mutable const Transform* writtenParent_ = nullptr;
  mutable bool hasWritten_ = false;
};

}  // namespace engine
