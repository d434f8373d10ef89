// SkeletonGroundIK: the other way of planting a skeleton's feet: per frame, a small
// circle is swept down from each foot's IK target bone ("leg_foot_ik_L",
// "leg_foot_ik_r"); the foot moves at footSpeed towards the hit (heightOffset above it),
// turns at footSpeed x 50 degrees per second to the slope, and the body leans to the
// slope under its own position. Unlike IKGround it keeps working after a death.
#pragma once

#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Bone;
class SkeletonAnimation;
}  // namespace engine

class SkeletonGroundIK : public engine::Component {
 public:
  uint32_t groundLayer = 0xFFFFFFFFu;
  float rayDistance = 0.5f;
  float heightOffset = 0.05f;
  float footRadius = 0.1f;
  float ikRotationWeight = 1.0f;
  /// Units per second; the feet turn at footSpeed x 50 degrees per second.
  float footSpeed = 10.0f;

  engine::Vector2 leftFootTargetPos, rightFootTargetPos, leftFootCurrentPos, rightFootCurrentPos;
  float leftFootTargetRot = 0.0f, rightFootTargetRot = 0.0f, leftFootCurrentRot = 0.0f, rightFootCurrentRot = 0.0f;
  /// The body's rotation, degrees.
  float targetRotation = 0.0f;

  engine::Bone* leftFootBone = nullptr;
  engine::Bone* rightFootBone = nullptr;

  void Start() override;
  void LateUpdate() override;

 private:
  void Sense(engine::Bone* bone, engine::Vector2& targetPos, float& targetRot) const;
  void Apply(engine::Bone* bone, engine::Vector2 current, float rotation, float& lastTurn) const;
  engine::Ref<engine::SkeletonAnimation> skeleton;
  float _leftTurn = 0.0f, _rightTurn = 0.0f;
};
