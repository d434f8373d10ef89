// A tween along a path through way points: a uniform Catmull-Rom
// spline in 3D that passes through the target's position at start and then every way
// point, travelled at constant speed (the spline is measured by arc length with
// `resolution` chords per segment). Used for the hint pointer that traces a hint
// line. Created by Tweens::Path.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/tween/tween_core.h"

namespace engine {

class PathTweener final : public TweenCore {
 public:
  PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> points,
              float duration, int resolution);

  /// Point at this fraction (0..1) of the path's arc length; valid once started.
  Vector3 PointAtFraction(float fraction) const;
  /// Total arc length in world units; valid once started.
  float length() const { return totalLength_; }
  /// The spline's way points (the start position first); valid once started.
  const std::vector<Vector3>& wayPoints() const { return wayPoints_; }

  /// Catmull-Rom point between p1 and p2 at u in [0, 1] (p0 and p3 steer the tangents).
  static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);

 protected:
  void Startup() override;
  void ApplyLocal(double previousLocal, double local, bool first) override;

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  std::vector<Vector3> points_;
  int resolution_;
  std::vector<Vector3> wayPoints_;
  std::vector<Vector3> samples_;         // spline samples, resolution per segment
  std::vector<float> cumulativeLength_;  // arc length at each sample
  float totalLength_ = 0.0f;
};

}  // namespace engine
