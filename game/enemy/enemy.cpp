/*
 * Steers an enemy with a small state machine. Each Update picks the nearest object tagged
 * "Player", turns towards it, switches between patroling and Chasing by distance and, for the
 * Simple type, pushes the body while chasing. A collision during Chasing pushes a barrier or spike
 * block, sets Bouncing and, for Simple, starts the BackUp coroutine, which drives the body over
 * several frames and then restores Chasing. Update never leaves Bouncing by itself; the end of
 * BackUp or a contact on the Default layer does.
 */
#include "game/enemy/enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/drawing/barrier_physics_controller.h"
#include "game/hazard/move_stab.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// A near-zero vector gives zero instead of a division by almost nothing, so callers get no
// direction rather than a wild one.
Vector2 SafeNormalized(Vector2 v) {
  const float m = v.Magnitude();
  return m < 0.00001f ? Vector2{} : v / m;
}

// Positive degrees turn counter-clockwise: (1, 0) by 90 becomes (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * engine::Mathf::kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Unsigned angle in degrees between two vectors, 0 when either is degenerate.
float UnsignedAngle(Vector2 a, Vector2 b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (a.SqrMagnitude() * b.SqrMagnitude() < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos would return NaN; hence the clamp.
  return std::acos(engine::Mathf::Clamp(Vector2::Dot(a, b) / denom, -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
}

}  // namespace

void Enemy::Start() {
  FindClosestPlayer();
  _animation = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
  if (auto* circle = GetComponent<engine::CircleCollider2D>()) circle->SetRadius(atkRange);
  engine::RigidBody2D* body = GetComponent<engine::RigidBody2D>();
  if (!body) body = gameObject().AddComponent<engine::RigidBody2D>();
  rb = body;
  // Captured once, so changing direction after Start has no effect on turning.
  originalDirection = SafeNormalized(direction);
  body->SetGravityScale(0.0f);
  _currentStatue = EnemyStatue::patroling;
}

void Enemy::FindClosestPlayer() {
  const Vector3 me = transform().position();
  engine::Transform* best = nullptr;
  // Starting from infinity lets the first candidate win; on equal distances the earlier one is
  // kept.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (engine::GameObject* go : scene().FindGameObjectsWithTag("Player")) {
    const float d = Vector3::Distance(me, go->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = &go->transform();
    }
  }
  targetPlayer = best;
  // With no player the target is cleared, and the scale and rotation stay as they were.
  if (!best) return;
  Vector3 scale = transform().localScale();
  // Mirrors the art to face the player. This must come before LookAtTarget, which reads the sign
  // through GetAdjustedDirection; any other x scale is overwritten.
  scale.x = me.x > best->position().x ? 1.0f : -1.0f;
  transform().SetLocalScale(scale);
  LookAtTarget(*best);
}

Vector2 Enemy::GetAdjustedDirection() const {
  Vector2 d = originalDirection;
  if (transform().localScale().x < 0.0f) d.x = -d.x;
  return d;
}

void Enemy::LookAtTarget(engine::Transform& targetTransform) {
  const Vector3 delta = targetTransform.position() - transform().position();
  const float m = delta.Magnitude();
  const Vector2 t = m < 0.00001f ? Vector2{} : Vector2{delta.x / m, delta.y / m};
  // The direction the art faces now. With art facing (-1, 0), no rotation and a player up and to
  // the right at (3, 3), mirroring makes this (1, 0) and the turn comes out as +45 degrees.
  const Vector2 f = SafeNormalized(Rotate(GetAdjustedDirection(), transform().rotation()));
  float angle = UnsignedAngle(f, t);
  // The cross product gives the unsigned angle its side: negative means the target lies clockwise.
  if (f.x * t.y - f.y * t.x < 0.0f) angle = -angle;
  if (!instantRotation) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle <= -180.0f) angle += 360.0f;
    // Only a share of the remaining angle is turned per frame: 90 degrees at speed 1 and a 0.02 s
    // frame gives 1.8. The clamp prevents overshooting on a long frame.
    angle *= engine::Mathf::Clamp(rotationSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
  }
  transform().SetRotation(transform().rotation() + angle);
}

void Enemy::Update() {
  FindClosestPlayer();
  engine::Transform* target = targetPlayer.Get();
  if (!target) return;
  const float d = Vector3::Distance(transform().position(), target->position());
  // Both switches test the current state, so a back-off in progress is not interrupted by
  // distance.
  if (d < ChasingArea && _currentStatue == EnemyStatue::patroling)
    _currentStatue = EnemyStatue::Chasing;
  else if (d >= ChasingArea && _currentStatue == EnemyStatue::Chasing)
    _currentStatue = EnemyStatue::patroling;
  if (_currentStatue == EnemyStatue::Chasing && enemyType == EnemyType::Simple) SimpleChasing();
}

void Enemy::SimpleChasing() {
  engine::RigidBody2D* body = rb.Get();
  engine::Transform* target = targetPlayer.Get();
  if (!body || !target) return;
  const Vector3 delta = target->position() - transform().position();
  // The direction is normalised, so the push is equally strong at any distance.
  body->AddForce(SafeNormalized({delta.x, delta.y}) * moveRate, engine::ForceMode2D::Force);
  // Caps speed but keeps the heading: (3, 4) with moveSpeed 3 becomes (1.8, 2.4).
  body->SetVelocity(Vector2::ClampMagnitude(body->velocity(), moveSpeed));
}

void Enemy::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (_currentStatue == EnemyStatue::Bouncing) {
    if (other->layer() == engine::Layers::NameToLayer("Default")) {
      // A stopped coroutine never reaches its own closing lines, so the handle, swerve and state
      // are reset here.
      if (backUpRoutine.valid()) StopRoutine(backUpRoutine);
      backUpRoutine = {};
      _swerveAngle = _swerveTarget = 0.0f;
      _currentStatue = EnemyStatue::Chasing;
    }
    return;
  }
  if (_currentStatue != EnemyStatue::Chasing) return;
  // The swerve side is drawn on the first hit and kept for later ones; BackUp may flip it once.
  if (isFirstAtk) {
    clockwise = engine::Random::value() > 0.5f;
    isFirstAtk = false;
  }
  HandleForce(collision);
  _currentStatue = EnemyStatue::Bouncing;
  if (enemyType == EnemyType::Simple) SimpleBouncing(collision);
}

void Enemy::HandleForce(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || collision.contactCount() == 0) return;
  const Vector3 me = transform().position();
  // Points from the enemy to the contact, so the push drives the hit object away.
  const Vector2 d = SafeNormalized(collision.GetContact(0).point - Vector2{me.x, me.y});
  engine::GameObject& hit = collision.collider()->gameObject();
  if (hit.CompareTag("Barrier") || other->CompareTag("Barrier")) {
    // The controller may sit on the other object or above the collider that was touched, so both
    // are searched.
    auto* controller = other->GetComponent<BarrierPhysicsController>();
    if (!controller) controller = hit.GetComponentInParent<BarrierPhysicsController>();
    if (controller) controller->ApplyForce(d * hitForce, engine::ForceMode2D::Impulse);
  } else if (hit.CompareTag("pit") || other->CompareTag("pit")) {
    auto* stab = other->GetComponent<MoveStab>();
    if (!stab) stab = hit.GetComponentInParent<MoveStab>();
    // Spike blocks are pushed sideways only, at half strength: d of (0.6, 0.8) with hitForce 1
    // gives 0.3 along x.
    if (stab) stab->ApplyForce({d.x * hitForce * 0.5f, 0.0f}, engine::ForceMode2D::Impulse);
  }
}

void Enemy::SimpleBouncing(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  const bool isPlayer = other && other->CompareTag("Player");
  engine::Ref<engine::Transform> otherTransform = other ? &other->transform() : nullptr;
  // Stops an earlier back-off so that two coroutines never push the same body.
  if (backUpRoutine.valid()) StopRoutine(backUpRoutine);
  // The direction is worked out now and passed by value, so the coroutine does not hold on to the
  // collision.
  backUpRoutine = StartRoutine(BackUp(otherTransform, isPlayer, CalculateBaseBackDirection(collision)));
}

Vector2 Enemy::CalculateBaseBackDirection(const engine::Collision2D& collision) const {
  Vector2 u;
  if (engine::Transform* target = targetPlayer.Get()) {
    const Vector3 delta = target->position() - transform().position();
    u = SafeNormalized({delta.x, delta.y});
  }
  if (collision.contactCount() == 0) return -u;
  const Vector2 n = collision.GetContact(0).normal;
  // Mixes leaving the surface with fleeing the target: normal (0, 1) and target direction (1, 0)
  // give about (-0.82, 0.57). A weight below 1 keeps the two from cancelling when they are
  // parallel.
  return SafeNormalized(n * 0.7f - u);
}

float Enemy::CharacterSwerveLimit(Vector2 fromCharacter) {
  constexpr float kLimit = 10.0f, kHorizontalCut = 60.0f;
  const float angle = UnsignedAngle(fromCharacter, Vector2::Right());
  const bool degenerate = fromCharacter.SqrMagnitude() < 1e-15f;
  // The angle from the right runs from 0 to 180, so both sides are tested. The difference is -50,
  // and max raises it to 1, keeping a valid range around zero.
  if (degenerate || angle < 30.0f || angle > 150.0f) return std::max(kLimit - kHorizontalCut, 1.0f);
  return kLimit;
}

engine::Routine Enemy::BackUp(engine::Ref<engine::Transform> other, bool otherIsPlayer, Vector2 baseDirection) {
  float duration = 0.5f;
  constexpr float kMinSwerve = 45.0f, kMaxSwerve = 180.0f, kSmoothing = 2.0f, kRepick = 15.0f;
  float playerSwerveLimit = 10.0f;
  if (otherIsPlayer) {
    // A back-off from a player is shorter, 0.325 s.
    duration = 0.5f * 0.65f;
    if (engine::Transform* player = other.Get()) {
      const Vector3 delta = transform().position() - player->position();
      playerSwerveLimit = CharacterSwerveLimit({delta.x, delta.y});
      // The first time the enemy is below the player there is a 30 percent chance to flip the
      // side, and isSwitched blocks further tries either way. The player branch below ignores
      // clockwise, so the flip shows in later back-offs from other objects.
      if (!isSwitched && delta.y < 0.0f) {
        isSwitched = true;
        if (engine::Random::value() < 0.3f) clockwise = !clockwise;
      }
    }
  }
  _swerveAngle = _swerveTarget = 0.0f;
  const Vector2 base = SafeNormalized(baseDirection);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    const float dt = engine::Time::deltaTime();
    elapsed += dt;
    // A new swerve is drawn once the last one is nearly reached.
    if (std::fabs(_swerveTarget - _swerveAngle) < kRepick) {
      if (otherIsPlayer)
        _swerveTarget = engine::Random::Range(-playerSwerveLimit, playerSwerveLimit);
      else if (clockwise)
        _swerveTarget = engine::Random::Range(kMinSwerve, kMaxSwerve);
      else
        _swerveTarget = engine::Random::Range(-kMaxSwerve, -kMinSwerve);
    }
    // Eases by a share of the gap: from 0 towards 90, a 0.02 s frame adds 3.6 degrees.
    _swerveAngle += (_swerveTarget - _swerveAngle) * engine::Mathf::Clamp(dt * kSmoothing, 0.0f, 1.0f);
    const Vector2 dir = Rotate(base, _swerveAngle);
    if (engine::RigidBody2D* body = rb.Get()) {
      // Falls linearly from 1 to 0.1 over the back-off; halfway it is 0.55.
      const float fade = 1.0f - 0.9f * engine::Mathf::Clamp(elapsed / duration, 0.0f, 1.0f);
      // Scaling by dt keeps the total push similar at different frame rates: halfway, 40 * 0.55 *
      // 0.02 gives 0.44.
      body->AddForce(dir * bounceForce * fade * dt, engine::ForceMode2D::Impulse);
      body->SetVelocity(Vector2::ClampMagnitude(body->velocity(), moveSpeed));
    }
    co_await engine::NextFrame();
  }
  _swerveAngle = _swerveTarget = 0.0f;
  // Clearing the handle keeps later code from stopping a routine that has already finished.
  backUpRoutine = {};
  _currentStatue = EnemyStatue::Chasing;
}
