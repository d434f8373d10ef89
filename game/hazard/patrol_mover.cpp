/*
 * Moves an object between a left and a right end by setting its transform each frame. Start fixes
 * the centre, the ends and the first target; Update then shifts the ends with a followed object,
 * looks for outside pushes, probes for obstacles and moves. Subclasses supply the centre, the
 * readiness test and the probe. _currentTarget is a copy of one end, so code that changes the ends
 * must also shift or choose the target again.
 */
#include "game/hazard/patrol_mover.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;

void PatrolMover::Start() {
  moveStabRB = GetComponent<engine::RigidBody2D>();
  if (useCustomPatrolArea) {
    initLeftOffset = customLeftOffset;
    initRightOffset = customRightOffset;
    initialCenter = CustomCentre();
  } else {
    initialCenter = transform().position();
    initLeftOffset = {-MoveRange, 0.0f, 0.0f};
    initRightOffset = {MoveRange, 0.0f, 0.0f};
  }
  CalculatePositions();
  const Vector3 p = transform().position();
  // Either branch heads for the farther end; at equal distances, as in the exact centre, the left
  // end wins.
  if (stopAfterFirstArrival) {
    if (Vector3::Distance(p, _leftPosition) <= arrivalThreshold)
      _currentTarget = _rightPosition;
    else if (Vector3::Distance(p, _rightPosition) <= arrivalThreshold)
      _currentTarget = _leftPosition;
    else
      _currentTarget =
          Vector3::Distance(p, _leftPosition) >= Vector3::Distance(p, _rightPosition) ? _leftPosition : _rightPosition;
    hasArrivedTarget = false;
  } else {
    _currentTarget =
        Vector3::Distance(p, _leftPosition) >= Vector3::Distance(p, _rightPosition) ? _leftPosition : _rightPosition;
  }
  // Seeds the follow position so that the first update shifts the ends by real movement only.
  if (engine::Transform* follow = ObjectTransform.Get()) lastPlayerPosition = follow->position();
}

// With canMoveOut and no custom area the patrol is centred anew on wherever the object now stands;
// otherwise it stays tied to initialCenter.
void PatrolMover::CalculatePositions() {
  if (!canMoveOut || useCustomPatrolArea) {
    _leftPosition = initialCenter + initLeftOffset;
    _rightPosition = initialCenter + initRightOffset;
  } else {
    const Vector3 p = transform().position();
    _leftPosition = p - Vector3{MoveRange, 0.0f, 0.0f};
    _rightPosition = p + Vector3{MoveRange, 0.0f, 0.0f};
  }
}

void PatrolMover::UpdatePatrolRangeWithPlayer() {
  engine::Transform* follow = ObjectTransform.Get();
  if (!follow || !canMoveOut) return;
  const Vector3 now = follow->position();
  const Vector3 delta = now - lastPlayerPosition;
  _leftPosition += delta;
  _rightPosition += delta;
  // During a push the target is left behind; UpdateTargetAfterPush picks a new one on recovery.
  if (_isAutoMove) _currentTarget += delta;
  lastPlayerPosition = now;
}

bool PatrolMover::IsBeingPushed() const {
  const engine::RigidBody2D* rb = moveStabRB.Get();
  if (!rb || rb->isKinematic()) return false;  // a kinematic body only moves where we put it
  const Vector2 v = rb->velocity();
  // Slow sideways drift with little spin counts as a push too: x speed 0.2 with no rotation passes
  // even when moveThreshold is higher.
  return v.Magnitude() >= moveThreshold || (std::fabs(v.x) > 0.1f && std::fabs(rb->angularVelocity()) < 5.0f);
}

// Each pushed frame restarts the timer, so the patrol resumes only after recoveryDelay seconds
// without a push. The ends are recalculated before the target is chosen because the target is
// copied from them.
void PatrolMover::HandlePushState(bool isBeingPushed) {
  if (isBeingPushed) {
    _isAutoMove = false;
    _wasPushed = true;
    _recoveryTimer = 0.0f;
  } else if (_wasPushed) {
    _recoveryTimer += engine::Time::deltaTime();
    if (_recoveryTimer >= recoveryDelay) {
      _isAutoMove = true;
      _wasPushed = false;
      CalculatePositions();
      UpdateTargetAfterPush();
    }
  }
}

void PatrolMover::SwitchTarget() {
  // Compares with a tolerance of 1e-5 units (squared, 1e-10) to absorb rounding; a target that is
  // not the left end switches to left.
  _currentTarget = (_currentTarget - _leftPosition).SqrMagnitude() < 1e-10f ? _rightPosition : _leftPosition;
}

bool PatrolMover::isInArea() const {
  const float x = transform().position().x;
  return x >= _leftPosition.x && x <= _rightPosition.x;
}

// Picks the nearer end, unlike Start, so a displaced object returns to its range by the short way.
void PatrolMover::UpdateTargetAfterPush() {
  const Vector3 p = transform().position();
  _currentTarget =
      Vector3::Distance(p, _leftPosition) < Vector3::Distance(p, _rightPosition) ? _leftPosition : _rightPosition;
}

// Sweeps a box towards the target's side, left when the x values are equal. Hits on the object
// itself and its children are skipped, since the box starts on top of them and would otherwise
// report a block.
bool PatrolMover::SweepBlocked(Vector2 size, float distance) const {
  const Vector3 p = transform().position();
  const Vector2 dir = _currentTarget.x > p.x ? Vector2::Right() : Vector2::Left();
  for (const engine::RaycastHit2D& hit :
       engine::Physics2D::BoxCastAll({p.x, p.y}, size, 0.0f, dir, distance, obstacleLayer)) {
    if (hit.collider && &hit.collider->gameObject() != &gameObject() &&
        !hit.collider->gameObject().transform().IsChildOf(&transform()))
      return true;
  }
  return false;
}

void PatrolMover::MoveTowardsTarget() {
  const Vector3 p = transform().position();
  const Vector3 next = Vector3::MoveTowards(p, _currentTarget, _moveSpeed * engine::Time::deltaTime());
  transform().SetPosition(next);
  // Clearing the velocity of a non-kinematic body keeps leftover speed from adding to this move or
  // counting as a push next frame.
  if (engine::RigidBody2D* rb = moveStabRB.Get(); rb && !rb->isKinematic()) rb->SetVelocity({});
}

void PatrolMover::Update() {
  if (!ReadyToMove()) return;
  UpdatePatrolRangeWithPlayer();
  HandlePushState(IsBeingPushed());
  if (_isMoving && _isAutoMove && !(stopAfterFirstArrival && hasArrivedTarget)) {
    if (CheckBlocks()) {
      // Without a turn the object waits in place and probes again next frame.
      if (!stopAfterFirstArrival || TurnsWhenBlockedAtEnd()) SwitchTarget();
      return;
    }
    MoveTowardsTarget();
    // Arrival looks at x alone, so a height difference does not stop the patrol from turning.
    if (std::fabs(transform().position().x - _currentTarget.x) < arrivalThreshold) {
      hasArrivedTarget = true;
      if (!stopAfterFirstArrival) SwitchTarget();
    }
  }
  // After the single trip the object holds its end: if something shifts it beyond
  // arrivalThreshold, it moves back, unless the subclass asks for a probe here and the way is
  // blocked.
  if (stopAfterFirstArrival && hasArrivedTarget &&
      Vector3::Distance(transform().position(), _currentTarget) > arrivalThreshold) {
    if (!(ChecksBlocksWhenHolding() && CheckBlocks())) MoveTowardsTarget();
  }
  if (!canMoveOut && !isInArea()) UpdateTargetAfterPush();
}
