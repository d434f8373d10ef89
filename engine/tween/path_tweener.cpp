/*
 * Moves a target along a smooth curve at a speed set only by the ease, not by how far apart the
 * points lie. Startup builds the curve once the tween begins, storing samples_ and
 * cumulativeLength_ as parallel arrays. Each ApplyLocal then turns eased progress into a distance,
 * and PointAtFraction finds the chord that covers it.
 */
#include "engine/tween/path_tweener.h"

#include <algorithm>
#include <utility>

namespace engine {

PathTweener::PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         std::vector<Vector3> points, float duration, int resolution)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      points_(std::move(points)),
      resolution_(std::max(1, resolution)) {
  // These members belong to the base class, so they cannot go in the initializer list. Linear
  // keeps the speed constant unless SetEase changes it.
  duration_ = duration;
  ease_ = Ease::Linear;
}

// The weights of p0 and p3 vanish at both ends: u = 0 gives p1 and u = 1 gives p2, so neighbouring
// segments join without a gap.
Vector3 PathTweener::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return ((p1 * 2.0f) + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

void PathTweener::Startup() {
  wayPoints_.clear();
  const Vector3 start = getter_ ? getter_() : (points_.empty() ? Vector3{} : points_.front());
  wayPoints_.push_back(start);
  for (const Vector3& p : points_) {
    // Drops a point within about 1e-5 units of the last one kept, which would add a segment of no
    // length. Without a getter this also drops the first point, already used as the start.
    if ((p - wayPoints_.back()).SqrMagnitude() > 1e-10f) wayPoints_.push_back(p);
  }
  samples_.clear();
  cumulativeLength_.clear();
  samples_.push_back(wayPoints_.front());
  cumulativeLength_.push_back(0.0f);
  const size_t n = wayPoints_.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    // The ends mirror their neighbour, so the path starts and ends heading along
    // its first and last segments.
    const Vector3 p1 = wayPoints_[i];
    const Vector3 p2 = wayPoints_[i + 1];
    const Vector3 p0 = i > 0 ? wayPoints_[i - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = i + 2 < n ? wayPoints_[i + 2] : p2 * 2.0f - p1;
    // k starts at 1 because the point at k = 0 is already stored as the previous segment's last
    // sample.
    for (int k = 1; k <= resolution_; ++k) {
      const Vector3 q = CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(resolution_));
      cumulativeLength_.push_back(cumulativeLength_.back() + Vector3::Distance(samples_.back(), q));
      samples_.push_back(q);
    }
  }
  totalLength_ = cumulativeLength_.back();
}

Vector3 PathTweener::PointAtFraction(float fraction) const {
  if (samples_.empty()) return {};
  if (samples_.size() == 1 || totalLength_ <= 0.0f) return samples_.front();
  // Back eases may extrapolate past the ends; hold the end points instead.
  const float target = std::clamp(fraction, 0.0f, 1.0f) * totalLength_;
  // Finds the first sample at or past the target. With lengths {0, 1, 3} and fraction 0.5 the
  // target is 1.5, so i = 2 and u = (1.5 - 1) / 2 = 0.25.
  auto it = std::lower_bound(cumulativeLength_.begin(), cumulativeLength_.end(), target);
  if (it == cumulativeLength_.begin()) return samples_.front();
  if (it == cumulativeLength_.end()) return samples_.back();
  const size_t i = static_cast<size_t>(it - cumulativeLength_.begin());
  const float chord = cumulativeLength_[i] - cumulativeLength_[i - 1];
  const float u = chord > 0.0f ? (target - cumulativeLength_[i - 1]) / chord : 1.0f;
  return Vector3::LerpUnclamped(samples_[i - 1], samples_[i], u);
}

void PathTweener::ApplyLocal(double /*previousLocal*/, double local, bool /*first*/) {
  if (!TargetAlive() || !setter_) return;
  setter_(PointAtFraction(EasedAt(local, nullptr)));
}

}  // namespace engine
