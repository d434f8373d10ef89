// A polygon given by one closed path in local space. Convex paths of up to 8 points
// are one Box2D polygon; others are split into triangles (ear clipping).
#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    Rebuild();
  }

 protected:
  void BuildShapes(ShapeBuilder& builder) const override { builder.AddPolygon(points_); }

 private:
  // Default: a unit square, so that a fresh component has a shape.
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
