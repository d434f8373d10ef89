// A solid or trigger circle. Its radius scales with the larger world scale axis.
#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  /// World units before scale; default 0.5.
  float radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
  }

 protected:
  void BuildShapes(ShapeBuilder& builder) const override { builder.AddCircle({0.0f, 0.0f}, radius_); }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
