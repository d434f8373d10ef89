/*
 * Keeps a barrier's rigid body slow and softens hits. FixedUpdate limits the motion, while
 * ApplyForce collects hits in _pendingForce and starts ApplyForceSmoothly, which hands them to the
 * body in small pushes; _forceRunning allows one such routine at a time.
 */
#include "game/drawing/barrier_physics_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "game/drawing/curve_barrier_generator.h"

void BarrierPhysicsController::Initialize(CurveBarrierGenerator* gen) {
  _generator = gen;
  _rb = GetComponent<engine::RigidBody2D>();
}

void BarrierPhysicsController::FixedUpdate() {
  engine::RigidBody2D* body = _rb.Get();
  if (!body) return;
  engine::Vector2 v = body->velocity();
  const float speed = v.Magnitude();
  if (speed > kMaxLinearSpeed) {
    // Scaling the whole vector keeps its direction: (6, 8) at speed 10 becomes (2.4, 3.2) at speed
    // 4.
    v = speed > 0.00001f ? v * (kMaxLinearSpeed / speed) : engine::Vector2{};
    body->SetVelocity(v);
  }
  const float w = body->angularVelocity();
  if (std::fabs(w) > kMaxAngularSpeed) body->SetAngularVelocity(w >= 0.0f ? kMaxAngularSpeed : -kMaxAngularSpeed);
  if (v.Magnitude() < kRestThreshold) body->SetVelocity({});
}

void BarrierPhysicsController::ApplyForce(engine::Vector2 force, engine::ForceMode2D mode) {
  if (!_rb) _rb = GetComponent<engine::RigidBody2D>();
  _pendingForce += force;
  _pendingMode = mode;
  // During a spread the hit just waits in _pendingForce, where the running routine picks it up.
  if (_forceRunning || !gameObject().activeInHierarchy()) return;
  _forceRunning = true;
  StartRoutine(ApplyForceSmoothly());
}

// If the flag stayed true after the routine was cut off, a barrier reused from the pool would
// never start a spread again.
void BarrierPhysicsController::OnDisable() { _forceRunning = false; }

engine::Routine BarrierPhysicsController::ApplyForceSmoothly() {
  const float step = engine::Time::fixedDeltaTime();
  // Ties to even, as the spread's step count is defined.
  _steps = std::max(1, static_cast<int>(std::nearbyint(kForceSpreadTime / step)));
  engine::Vector2 forceToApply = _pendingForce;
  const engine::ForceMode2D mode = _pendingMode;
  // Emptied before the loop, or the check inside it would count the first hit twice.
  _pendingForce = {};
  _forcePerStep = forceToApply / static_cast<float>(_steps);
  // The spread runs for exactly _steps physics steps: a float timer adding the step
  // until it reaches 0.3 s would take a 16th step of 0.02 s and push 16/15 of the hit.
  for (int i = 0; i < _steps; ++i) {
    engine::RigidBody2D* body = _rb.Get();
    if (body && body->velocity().Magnitude() < kForceCutoffSpeed) body->AddForce(_forcePerStep, mode);
    if (_pendingForce.SqrMagnitude() >= 1e-10f) {
      forceToApply += _pendingForce;
      _forcePerStep = forceToApply / static_cast<float>(_steps);
      _pendingForce = {};
    }
    co_await engine::WaitForFixedUpdate();
  }
  _forceRunning = false;
}
