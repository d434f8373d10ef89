// A fading ribbon behind a moving Transform: a point is kept whenever the object has
// moved minVertexDistance since the last one, each lives `time` scaled seconds, and
// width and colour run from start (the head, now) to end (the oldest point). Points
// are recorded in LateUpdate, after everything moved this frame.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 1.0f;               // seconds a point lives
  float minVertexDistance = 0.1f;  // world units
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0.0f);
  int numCapVertices = 4;
  bool emitting = true;

  /// Forgets every point.
  void Clear() { points_.clear(); }
  /// Recorded points, oldest first, not counting the head at the transform.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector2 GetPosition(int index) const { return points_[static_cast<size_t>(index)].position; }

  void LateUpdate() override;
  void OnEnable() override;
  void Draw(DrawList& out, const Camera& camera) override;

 private:
  struct Point {
    Vector2 position;
    double birth;  // scaled seconds
  };
  std::vector<Point> points_;
};

}  // namespace engine
