// BarrierPhysicsController: sits on every barrier the drawing component makes and
// keeps a light, long barrier well-behaved. Every physics step it clamps the linear
// speed to 4 units/s and the angular speed to 15 degrees/s and stops a barrier that
// drifts slower than 0.1 units/s (a slow spin keeps turning). Hits from outside
// (mosquitoes bumping into it) come through ApplyForce and are spread over 0.3 s of
// physics steps; hits arriving meanwhile are folded into the running spread.
#pragma once

#include "engine/math/vector2.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class CurveBarrierGenerator;

class BarrierPhysicsController : public engine::Component {
 public:
  static constexpr float kMaxLinearSpeed = 4.0f;    // units per second
  static constexpr float kMaxAngularSpeed = 15.0f;  // degrees per second
  static constexpr float kRestThreshold = 0.1f;     // units per second
  static constexpr float kForceSpreadTime = 0.3f;   // seconds
  static constexpr float kForceCutoffSpeed = 8.0f;  // units per second: no push while this fast

  /// Not used by the clamp, which uses the constants above.
  float maxSpeed = 2.0f;

  /// Called by the drawing component right after configuring the barrier.
  void Initialize(CurveBarrierGenerator* gen);
  /// A hit: force (world units, times mass for an impulse) with its mode, applied over
  /// the next 0.3 s in equal parts per physics step.
  void ApplyForce(engine::Vector2 force, engine::ForceMode2D mode);

  void FixedUpdate() override;
  /// Deactivation (a barrier going back to the pool) stops the spread.
  void OnDisable() override;

  engine::RigidBody2D* rb() const { return _rb.Get(); }
  CurveBarrierGenerator* generator() const { return _generator.Get(); }
  engine::Vector2 pendingForce() const { return _pendingForce; }
  bool isApplyingForce() const { return _forceRunning; }
  /// Steps the running spread has and the push each applies (tests, debugging).
  int forceSteps() const { return _steps; }
  engine::Vector2 forcePerStep() const { return _forcePerStep; }

 private:
  engine::Routine ApplyForceSmoothly();

  engine::Ref<engine::RigidBody2D> _rb;
  engine::Ref<CurveBarrierGenerator> _generator;
  bool _forceRunning = false;
  engine::Vector2 _pendingForce{};
  engine::ForceMode2D _pendingMode = engine::ForceMode2D::Impulse;
  int _steps = 0;
  engine::Vector2 _forcePerStep{};
};
