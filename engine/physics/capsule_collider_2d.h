// A capsule: a box of the given size with fully rounded ends along its direction.
// When the size along the direction is not larger than across it, it is a circle.
#pragma once

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"

namespace engine {

class CapsuleCollider2D final : public Collider2D {
 public:
  /// Local units; default 0.5 wide and 1 tall.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) {
    size_ = size;
    Rebuild();
  }
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    Rebuild();
  }

  /// The capsule's core segment and radius, in local space (also used by casts).
  static void Segment(Vector2 size, CapsuleDirection2D direction, Vector2& a, Vector2& b, float& radius) {
    const bool vertical = direction == CapsuleDirection2D::Vertical;
    const float along = vertical ? size.y : size.x;
    const float across = vertical ? size.x : size.y;
    radius = across * 0.5f;
    const float half = std::max(0.0f, (along - across) * 0.5f);
    a = vertical ? Vector2{0.0f, -half} : Vector2{-half, 0.0f};
    b = vertical ? Vector2{0.0f, half} : Vector2{half, 0.0f};
  }

 protected:
  void BuildShapes(ShapeBuilder& builder) const override {
    Vector2 a, b;
    float r;
    Segment(size_, direction_, a, b, r);
    if ((b - a).SqrMagnitude() <= 0.0f) {
      builder.AddCircle({0.0f, 0.0f}, r);
    } else {
      builder.AddRoundedSegment(a, b, r, true, true);
    }
  }

 private:
  Vector2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
