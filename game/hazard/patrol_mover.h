// PatrolMover: what a patrolling spike block (MoveStab) and a patrolling wall
// (MoveWall) share: a patrol between two ends, turning where something blocks the way,
// the pause while something pushes it and the recovery after, an optional "go to one
// end and stay" mode, and a patrol range that follows another object.
//
// The two differ in a few places, given by the hooks below: where the patrol's centre
// comes from, the probe that detects a blocked way, what a blocked hazard that stays at
// its end does, and whether it waits for the level to start.
#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class RigidBody2D;
class Transform;
}  // namespace engine

class PatrolMover : public engine::Component {
 public:
  bool useCustomPatrolArea = false;
  bool useObjectPosition = false;
  engine::Vector3 customInitialCenter;
  engine::Vector3 customLeftOffset{-5.0f, 0.0f, 0.0f};
  engine::Vector3 customRightOffset{5.0f, 0.0f, 0.0f};
  /// Half-width of the default patrol, units.
  float MoveRange = 5.0f;
  /// Units per second along the patrol.
  float _moveSpeed = 0.5f;
  float arrivalThreshold = 0.1f;
  /// Speed (units per second) from which the hazard counts as pushed.
  float moveThreshold = 0.1f;
  /// After a push the patrol is re-centred where the hazard stands.
  bool canMoveOut = true;
  /// Seconds without a push before patrolling resumes.
  float recoveryDelay = 1.0f;
  bool stopAfterFirstArrival = false;
  /// An object whose movement the patrol range follows.
  engine::Ref<engine::Transform> ObjectTransform;
  /// Layers that block the patrol.
  uint32_t obstacleLayer = 0;

  // Run-time state.
  engine::Vector3 _leftPosition, _rightPosition, _currentTarget;
  engine::Vector3 initialCenter, initLeftOffset, initRightOffset;
  engine::Vector3 lastPlayerPosition;
  bool _isMoving = true;
  bool _isAutoMove = true;
  bool hasArrivedTarget = false;
  bool _wasPushed = false;
  float _recoveryTimer = 0.0f;
  engine::Ref<engine::RigidBody2D> moveStabRB;

  void CalculatePositions();
  void UpdatePatrolRangeWithPlayer();
  bool IsBeingPushed() const;
  void HandlePushState(bool isBeingPushed);
  virtual bool CheckBlocks() const = 0;
  void SwitchTarget();
  bool isInArea() const;
  void UpdateTargetAfterPush();
  void BackPatroArea() { UpdateTargetAfterPush(); }

  void Start() override;
  void Update() override;

 protected:
  /// The patrol's centre when useCustomPatrolArea is on.
  virtual engine::Vector3 CustomCentre() const = 0;
  /// Whether the patrol runs this frame (a wall waits for the level; a block for its height).
  virtual bool ReadyToMove() = 0;
  /// Blocked with stopAfterFirstArrival: a block turns anyway, a wall waits.
  virtual bool TurnsWhenBlockedAtEnd() const = 0;
  /// A wall checks its way before going back to its end; a block just goes.
  virtual bool ChecksBlocksWhenHolding() const = 0;
  /// Sweeps `size` over `distance` towards the target; blocked by anything but itself.
  bool SweepBlocked(engine::Vector2 size, float distance) const;

 private:
  void MoveTowardsTarget();
};
