// MoveStab: a patrolling spike block (tag "pit": a character touching it dies). It
// stops while it stands more than ylimit above or below its patrol's centre, and
// mosquitoes that hit it push it sideways through ApplyForce, spread over 0.3 s.
#pragma once

#include "engine/math/vector2.h"
#include "engine/physics/rigid_body_2d.h"
#include "game/hazard/patrol_mover.h"

class MoveStab : public PatrolMover {
 public:
  static constexpr float kForceSpreadTime = 0.3f;   // seconds
  static constexpr float kForceCutoffSpeed = 8.0f;  // units per second: no push while this fast

  /// Vertical distance from the centre beyond which it stops.
  float ylimit = 0.5f;

  engine::Vector2 pendingForce;
  engine::ForceMode2D pendingMode = engine::ForceMode2D::Impulse;
  engine::ForceMode2D modeToApply = engine::ForceMode2D::Impulse;
  engine::RoutineHandle forceRoutine;
  /// Impulses the last spread was cut into (physics steps in 0.3 s, at least 1).
  int lastSpreadSteps = 0;

  /// Physics steps a push is spread over: 0.3 s in steps of `fixedStep`, rounded to
  /// nearest (halves to even), 1 when that is below 2.
  static int SpreadSteps(float fixedStep);

  /// Queues a push; merged into a spread already running.
  void ApplyForce(engine::Vector2 force, engine::ForceMode2D mode);
  void CheckNeedMove();
  bool CheckBlocks() const override;

 protected:
  engine::Vector3 CustomCentre() const override;
  bool ReadyToMove() override;
  bool TurnsWhenBlockedAtEnd() const override { return true; }
  bool ChecksBlocksWhenHolding() const override { return false; }

 private:
  engine::Routine ApplyForceSmoothly();
};
