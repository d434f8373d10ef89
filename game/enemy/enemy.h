// Enemy: a mosquito. It finds the nearest character every frame, turns to face it and,
// when close enough and of type Simple, flies at it. Any contact sends it into a short
// wobbling back-off, after which it attacks again; a barrier or a spike block it hits
// gets a push. Bites are counted by the character (it sees the tag "Enemy").
//
// Scene requirements (the "Mosquito" template): tag and layer "Enemy", a
// SkeletonAnimation, a RigidBody2D (added when missing), a CircleCollider2D whose
// radius becomes atkRange.
#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/enemy/enemy_statue.h"
#include "game/enemy/enemy_type.h"

namespace engine {
class Collision2D;
class RigidBody2D;
class SkeletonAnimation;
class Transform;
}  // namespace engine

class Enemy : public engine::Component {
 public:
  /// The art's forward direction.
  engine::Vector2 direction{-1.0f, 0.0f};
  /// Radius given to the circle collider, units.
  float atkRange = 0.8f;
  /// Impulse given to a barrier or a spike block it hits.
  float hitForce = 1.0f;
  /// Chasing force.
  float moveRate = 6.0f;
  /// Maximum speed, units per second (chasing and backing off).
  float moveSpeed = 3.0f;
  /// Back-off impulse per second at the start of a back-off.
  float bounceForce = 40.0f;
  EnemyType enemyType = EnemyType::Simple;
  /// Distance to the target below which the mosquito chases.
  float ChasingArea = 1500.0f;
  /// Turning rate when instantRotation is off.
  float rotationSpeed = 1.0f;
  bool instantRotation = true;

  // Run-time state.
  engine::Ref<engine::Transform> targetPlayer;
  engine::Ref<engine::RigidBody2D> rb;
  engine::Vector2 originalDirection;
  bool clockwise = false;
  bool isFirstAtk = true;
  bool isSwitched = false;
  engine::RoutineHandle backUpRoutine;

  EnemyStatue currentStatue() const { return _currentStatue; }
  /// The running back-off's swerve: the angle (degrees) its direction is turned by now,
  /// and the angle it is easing towards; both 0 outside a back-off.
  float swerveAngle() const { return _swerveAngle; }
  float swerveTarget() const { return _swerveTarget; }

  /// Swerve limit (degrees either way) of a back-off from a character, given the
  /// direction from the character to the mosquito: 1 within 30 degrees of horizontal
  /// (or degenerate), else 10.
  static float CharacterSwerveLimit(engine::Vector2 fromCharacter);

  void FindClosestPlayer();
  void LookAtTarget(engine::Transform& targetTransform);
  engine::Vector2 GetAdjustedDirection() const;
  void SimpleChasing();
  void HandleForce(const engine::Collision2D& collision);
  void SimpleBouncing(const engine::Collision2D& collision);
  engine::Vector2 CalculateBaseBackDirection(const engine::Collision2D& collision) const;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine BackUp(engine::Ref<engine::Transform> other, bool otherIsPlayer, engine::Vector2 baseDirection);

  EnemyStatue _currentStatue = EnemyStatue::None;
  float _swerveAngle = 0.0f;
  float _swerveTarget = 0.0f;
  engine::Ref<engine::SkeletonAnimation> _animation;
  bool _started = false;
};
