#include "engine/skeleton/ik_constraint.h"

#include <cmath>

#include "engine/skeleton/bone.h"

namespace engine {
namespace {

float AngleOf(Vector2 v) { return std::atan2(v.y, v.x) * Mathf::kRad2Deg; }

/// Sign that turns a world-space rotation into the same turn of a bone's local
/// rotation: a mirrored parent frame turns the other way.
float FrameSign(const Bone& bone) {
  return bone.parent() && bone.parent()->world().Determinant() < 0.0f ? -1.0f : 1.0f;
}

}  // namespace

void IkConstraint::Apply() {
  float weight = Mathf::Clamp01(mix);
  if (weight <= 0.0f || bones_.empty()) return;
  Vector2 target = target_->worldPosition();

  if (bones_.size() == 1) {
    Bone& bone = *bones_[0];
    float turn = Mathf::DeltaAngle(bone.worldRotation(), AngleOf(target - bone.worldPosition()));
    bone.UpdateWorld(bone.appliedRotation() + turn * weight * FrameSign(bone));
    return;
  }

  // Two bones: the parent's origin, the child's origin (the knee) and the child's tip
  // (the ankle) form a triangle with fixed sides l1 and l2; the law of cosines gives
  // the parent's angle off the root-to-target line, then the child aims at the target.
  Bone& upper = *bones_[0];
  Bone& lower = *bones_[1];
  Vector2 root = upper.worldPosition();
  Vector2 knee = lower.worldPosition();
  Vector2 tip = lower.LocalToWorld({lower.data().length, 0.0f});
  float l1 = (knee - root).Magnitude();
  float l2 = (tip - knee).Magnitude();
  Vector2 toTarget = target - root;
  float d = toTarget.Magnitude();
  if (l1 < 1e-6f || d < 1e-6f) return;
  d = Mathf::Clamp(d, std::fabs(l1 - l2) + 1e-5f, l1 + l2 - 1e-5f);
  float cosA = Mathf::Clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
  float bendAngle = std::acos(cosA) * Mathf::kRad2Deg * static_cast<float>(bendDirection >= 0 ? 1 : -1);
  float wantUpper = AngleOf(toTarget) + bendAngle;
  float turnUpper = Mathf::DeltaAngle(AngleOf(knee - root), wantUpper) * weight;
  upper.UpdateWorld(upper.appliedRotation() + turnUpper * FrameSign(upper));
  lower.UpdateWorld(lower.appliedRotation());

  knee = lower.worldPosition();
  tip = lower.LocalToWorld({lower.data().length, 0.0f});
  float turnLower = Mathf::DeltaAngle(AngleOf(tip - knee), AngleOf(target - knee)) * weight;
  lower.UpdateWorld(lower.appliedRotation() + turnLower * FrameSign(lower));
}

}  // namespace engine
