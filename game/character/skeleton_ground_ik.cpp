/*
 * Each LateUpdate senses the ground below both feet, moves smoothed positions and angles towards
 * what was found, writes them into the IK target bones and recomputes the skeleton. Start finds
 * the bones and must have succeeded for both feet, or LateUpdate does nothing at all. Each foot
 * keeps its own target, current value and last written turn between frames.
 */
#include "game/character/skeleton_ground_ik.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_animation.h"

using engine::Vector2;

namespace {

// Signed angle between the normal and straight up, in degrees: (0, 1) gives 0, (1, 1) gives 45 and
// (-1, 1) gives -45. The clamp keeps rounding from pushing acos out of its domain, and a near-zero
// normal counts as flat.
float SlopeOf(Vector2 normal) {
  const float sq = normal.SqrMagnitude();
  if (sq < 1e-15f) return 0.0f;
  const float angle = std::acos(engine::Mathf::Clamp(normal.y / std::sqrt(sq), -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
  return normal.x >= 0.0f ? angle : -angle;
}

// Lands exactly on the target once within maxDelta, so it cannot overshoot and jitter.
float Towards(float current, float target, float maxDelta) {
  const float d = target - current;
  return std::fabs(d) <= maxDelta ? target : current + (d > 0.0f ? maxDelta : -maxDelta);
}

}  // namespace

void SkeletonGroundIK::Start() {
  engine::SkeletonAnimation* anim = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
  skeleton = anim;
  engine::Skeleton* s = anim ? anim->skeleton() : nullptr;
  if (!s) return;
  if (engine::IkConstraint* ik = s->FindIkConstraint("leg_foot_ik_L")) leftFootBone = &ik->target();
  if (engine::IkConstraint* ik = s->FindIkConstraint("leg_foot_ik_r")) rightFootBone = &ik->target();
  // Starting current and target at the bone keeps the foot from gliding in from the origin.
  if (leftFootBone) leftFootCurrentPos = leftFootTargetPos = anim->BoneWorldPosition(*leftFootBone);
  if (rightFootBone) rightFootCurrentPos = rightFootTargetPos = anim->BoneWorldPosition(*rightFootBone);
}

void SkeletonGroundIK::Sense(engine::Bone* bone, Vector2& targetPos, float& targetRot) const {
  const Vector2 foot = skeleton->BoneWorldPosition(*bone);
  // The sweep starts a probe's width above the foot: a planted foot sits closer to the
  // ground than footRadius, and a probe starting inside the ground reports its own start.
  const float lift = 2.0f * footRadius;
  const engine::RaycastHit2D hit = engine::Physics2D::CircleCast(foot + Vector2{0.0f, lift}, footRadius,
                                                                 Vector2::Down(), rayDistance + lift, groundLayer);
  if (hit) {
    targetPos = hit.point + Vector2{0.0f, heightOffset};
    targetRot = SlopeOf(hit.normal);
  } else {
    // With no ground in reach the foot eases back to the bone's position and to no turn.
    targetPos = foot;
    targetRot = 0.0f;
  }
}

void SkeletonGroundIK::Apply(engine::Bone* bone, Vector2 current, float rotation, float& lastTurn) const {
  bone->SetLocalPosition(bone->WorldToParent(skeleton->WorldToSkeleton({current.x, current.y, 0.0f})));
  // The turn replaces last frame's: a bone no animation keys keeps what we wrote, and
  // subtracting again every frame would spin it.
  const float turn = rotation * transform().localScale().x * engine::Mathf::Clamp(ikRotationWeight, 0.0f, 1.0f);
  // If the turn goes from 10 to 15, the bone changes by 10 - 15 = -5; an unchanged turn changes
  // nothing.
  bone->rotation += lastTurn - turn;
  lastTurn = turn;
}

void SkeletonGroundIK::LateUpdate() {
  engine::SkeletonAnimation* anim = skeleton.Get();
  if (!anim || !anim->skeleton() || !leftFootBone || !rightFootBone) return;
  const float dt = engine::Time::deltaTime();
  Sense(leftFootBone, leftFootTargetPos, leftFootTargetRot);
  Sense(rightFootBone, rightFootTargetPos, rightFootTargetRot);
  leftFootCurrentPos = Vector2::MoveTowards(leftFootCurrentPos, leftFootTargetPos, footSpeed * dt);
  rightFootCurrentPos = Vector2::MoveTowards(rightFootCurrentPos, rightFootTargetPos, footSpeed * dt);
  // At footSpeed 10 and 0.02 s per frame the step is 10 degrees, so a turn of 30 takes three
  // frames.
  leftFootCurrentRot = Towards(leftFootCurrentRot, leftFootTargetRot, footSpeed * 50.0f * dt);
  rightFootCurrentRot = Towards(rightFootCurrentRot, rightFootTargetRot, footSpeed * 50.0f * dt);
  // Body tilt: the slope under the body's own position (twice the feet's reach).
  const engine::Vector3 p = transform().position();
  // When the ray misses, the body keeps its last rotation.
  if (const engine::RaycastHit2D hit =
          engine::Physics2D::Raycast({p.x, p.y}, Vector2::Down(), 2.0f * rayDistance, groundLayer)) {
    targetRotation = SlopeOf(hit.normal);
    transform().SetRotation(targetRotation);
  }
  Apply(leftFootBone, leftFootCurrentPos, leftFootCurrentRot, _leftTurn);
  Apply(rightFootBone, rightFootCurrentPos, rightFootCurrentRot, _rightTurn);
  // The bones' local changes reach the legs only when the world transforms are computed again.
  anim->skeleton()->UpdateWorldTransform();
}
