// IKGround: plants a character's feet on the ground. After the animation has posed the
// skeleton each frame, it probes straight down from each foot's IK target bone
// ("leg_foot_ik_L", "leg_foot_ik_r"), moves the target smoothly to the ground found
// there (footOffset above it) and tilts it to the slope; over a gap the foot follows
// its own animated position and levels out. It stops once the character is dead.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Bone;
class IkConstraint;
class SkeletonAnimation;
}  // namespace engine
class Player;

class IKGround : public engine::Component {
 public:
  /// Lift of the foot above the hit point, units.
  float footOffset = 0.05f;
  /// Length of the downward probe (it starts 0.3 above the foot), units.
  float raycastDistance = 1.0f;
  /// Layers that count as ground (8: layer 3, "WaterBarrier").
  uint32_t groundLayer = 8;
  /// Rate of the position and rotation smoothing, per second.
  float ikSmoothness = 5.0f;
  float ikRotationWeight = 1.0f;

  engine::Vector2 targetPosition;
  engine::Vector2 leftCurrentPosition, rightCurrentPosition;
  /// One pair of rotation values shared by both feet, degrees.
  float FootTargetRot = 0.0f;
  float FootCurrentRot = 0.0f;

  engine::Bone* leftFootBone() const { return left_Bone_Foot; }
  engine::Bone* rightFootBone() const { return right_Bone_Foot; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Place(engine::IkConstraint* constraint, engine::Bone* bone, engine::Vector2& current, bool logIt);

  engine::Ref<Player> _player;
  engine::Ref<engine::SkeletonAnimation> _animation;
  engine::IkConstraint* left_IK_Foot = nullptr;
  engine::IkConstraint* right_IK_Foot = nullptr;
  engine::Bone* left_Bone_Foot = nullptr;
  engine::Bone* right_Bone_Foot = nullptr;
  std::string _lastLogged;
};
