/*
 * Adjusts the foot targets of a skeleton's leg IK so that the feet follow the ground below them.
 * Start looks up the constraints and target bones and seeds the smoothed positions; LateUpdate
 * then runs Place for each foot. Place casts a ray down, eases towards the hit and writes the
 * result into the bone's local pose. One world transform update after both feet makes the changes
 * take effect.
 */
#include "game/character/ik_ground.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/game_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/character/player.h"

using engine::Vector2;

namespace {

// Signed angle in degrees from a normal to straight up, positive when the normal leans
// left (normal.x * up.y - normal.y * up.x >= 0).
float SlopeOf(Vector2 normal) {
  const float sq = normal.SqrMagnitude();
  // A near-zero normal has no direction, and dividing by its length would spoil the angle.
  if (sq < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos returns NaN, hence the clamp. A normal of
  // (0.6, 0.8) gives about 36.9 degrees, and (-0.6, 0.8) gives about -36.9.
  const float angle = std::acos(engine::Mathf::Clamp(normal.y / std::sqrt(sq), -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
  return normal.x >= 0.0f ? angle : -angle;
}

}  // namespace

void IKGround::Start() {
  _player = GetComponent<Player>();
  engine::SkeletonAnimation* anim = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
  _animation = anim;
  engine::Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
  if (!skeleton) return;
  left_IK_Foot = skeleton->FindIkConstraint("leg_foot_ik_L");
  right_IK_Foot = skeleton->FindIkConstraint("leg_foot_ik_r");
  if (left_IK_Foot) left_Bone_Foot = &left_IK_Foot->target();
  if (right_IK_Foot) right_Bone_Foot = &right_IK_Foot->target();
  // Starting from the animated position keeps the foot from sliding in from the field's initial
  // value.
  if (left_Bone_Foot) leftCurrentPosition = anim->BoneWorldPosition(*left_Bone_Foot);
  if (right_Bone_Foot) rightCurrentPosition = anim->BoneWorldPosition(*right_Bone_Foot);
}

void IKGround::LateUpdate() {
  if (Player* p = _player.Get(); p && p->_isDie) return;
  engine::SkeletonAnimation* anim = _animation.Get();
  if (!anim || !anim->skeleton()) return;
  Place(left_IK_Foot, left_Bone_Foot, leftCurrentPosition, true);
  Place(right_IK_Foot, right_Bone_Foot, rightCurrentPosition, false);
  anim->skeleton()->UpdateWorldTransform();
}

void IKGround::Place(engine::IkConstraint* constraint, engine::Bone* bone, Vector2& current, bool logIt) {
  if (!constraint || !bone || constraint->bones().empty()) return;
  engine::SkeletonAnimation* anim = _animation.Get();
  const float dt = engine::Time::deltaTime();
  const Vector2 foot = anim->BoneWorldPosition(*bone);
  // The ray starts 0.3 above the foot, so ground slightly higher than the foot is still found.
  // With a raycastDistance of 1 it reaches 0.7 below the foot.
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(foot + Vector2{0.0f, 0.3f}, Vector2::Down(), raycastDistance, groundLayer);
  if (hit) {
    targetPosition = {foot.x, hit.point.y + footOffset};
    FootTargetRot = SlopeOf(hit.normal);
  } else {
    // Over a gap the foot keeps its animated place and levels out.
    targetPosition = foot;
    FootTargetRot = 0.0f;
  }
  // With dt 0.02 and ikSmoothness 10 the foot covers a fifth of the remaining distance; the clamp
  // stops a long frame from overshooting.
  current += (targetPosition - current) * engine::Mathf::Clamp(dt * ikSmoothness, 0.0f, 1.0f);
  // The same product serves as a turn limit in degrees, 0.2 in that example, so rotation moves at
  // a constant rate while position eases.
  const float maxTurn = dt * ikSmoothness;
  const float delta = FootTargetRot - FootCurrentRot;
  FootCurrentRot += std::fabs(delta) <= maxTurn ? delta : (delta > 0.0f ? maxTurn : -maxTurn);
  // World -> skeleton space -> the bone's parent frame, where its local pose lives.
  bone->SetLocalPosition(bone->WorldToParent(anim->WorldToSkeleton({current.x, current.y, 0.0f})));
  bone->rotation += (FootCurrentRot - bone->rotation) * engine::Mathf::Clamp(ikRotationWeight, 0.0f, 1.0f);
  if (logIt) {
    // Said when it changes, not every frame: a standing character's feet are quiet.
    std::string line = fmt::format("  targetBone pos  = ({:.2f}, {:.2f})", bone->x, bone->y);
    // The rounded text is compared, so movement too small to change the second decimal is not
    // logged.
    if (line != _lastLogged) {
      engine::Log::Info(line);
      _lastLogged = std::move(line);
    }
  }
}
