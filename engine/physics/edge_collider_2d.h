// A chain of segments through points in local space. With an edge radius of 0 the
// segments are thin two-sided edges; with a radius r they are solid, a box of
// thickness 2r along each segment and a circle of radius r at every point, so a
// drawn barrier of radius 0.1 collides as a thick line with round joints and ends.
// (Box2D's chain shape is one-sided and massless, which a falling barrier cannot use.)
#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  void SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    Rebuild();
  }
  /// World units before scale (scales with the larger world scale axis).
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius) {
    edgeRadius_ = radius;
    Rebuild();
  }

 protected:
  void BuildShapes(ShapeBuilder& builder) const override {
    if (points_.size() == 1 && edgeRadius_ > 0.0f) builder.AddCircle(points_[0], edgeRadius_);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
      if (edgeRadius_ > 0.0f) {
        builder.AddRoundedSegment(points_[i], points_[i + 1], edgeRadius_, i == 0, true);
      } else {
        builder.AddSegment(points_[i], points_[i + 1]);
      }
    }
  }

 private:
  std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  float edgeRadius_ = 0.0f;
};

}  // namespace engine
