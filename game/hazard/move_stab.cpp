#include "game/hazard/move_stab.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"

using engine::Vector2;

engine::Vector3 MoveStab::CustomCentre() const {
  return useObjectPosition ? transform().position() : customInitialCenter;
}

bool MoveStab::ReadyToMove() {
  CheckNeedMove();
  return true;
}

void MoveStab::CheckNeedMove() {
  if (std::fabs(transform().position().y - initialCenter.y) > ylimit) {
    _isMoving = false;
    engine::Log::Info("超过范围，禁止移动");
  } else {
    _isMoving = true;
  }
}

bool MoveStab::CheckBlocks() const { return SweepBlocked({0.5f, 1.0f}, 0.2f); }

int MoveStab::SpreadSteps(float fixedStep) {
  if (!(fixedStep > 0.0f)) return 1;
  const double steps = std::nearbyint(static_cast<double>(kForceSpreadTime) / static_cast<double>(fixedStep));
  return steps < 2.0 ? 1 : static_cast<int>(steps);
}

void MoveStab::ApplyForce(Vector2 force, engine::ForceMode2D mode) {
  pendingForce += force;
  modeToApply = mode;
  if (!forceRoutine.valid()) forceRoutine = StartRoutine(ApplyForceSmoothly());
}

engine::Routine MoveStab::ApplyForceSmoothly() {
  const int steps = SpreadSteps(engine::Time::fixedDeltaTime());
  lastSpreadSteps = steps;
  Vector2 total = pendingForce;
  pendingForce = {};
  Vector2 delivered;
  Vector2 perStep = total / static_cast<float>(steps);
  // Exactly `steps` parts: counting elapsed time against 0.3 s instead would add a
  // second full part when the step does not divide 0.3 s (0.25 s: two parts of 100 %).
  // A push queued meanwhile is spread over the parts still to come, so the sum of all
  // pushes arrives, no more and no less.
  for (int i = 0; i < steps; ++i) {
    if (i > 0) {
      co_await engine::WaitForFixedUpdate();
      if (pendingForce.x != 0.0f || pendingForce.y != 0.0f) {
        total += pendingForce;
        pendingForce = {};
        perStep = (total - delivered) / static_cast<float>(steps - i);
      }
    }
    if (engine::RigidBody2D* rb = moveStabRB.Get(); rb && rb->velocity().Magnitude() < kForceCutoffSpeed)
      rb->AddForce(perStep, pendingMode);
    delivered += perStep;
  }
  co_await engine::WaitForFixedUpdate();
  forceRoutine = {};
  // A push that came during the last part starts a spread of its own.
  if (pendingForce.x != 0.0f || pendingForce.y != 0.0f) forceRoutine = StartRoutine(ApplyForceSmoothly());
}
