/*
 * Each physics step runs in a fixed order: record the position, cap the speed, sweep ahead, push
 * out of overlaps, then test the place reached and fall back if it is not free. The sweep depends
 * on the cap before it, since it derives its path from the body's velocity. Capsules are rebuilt
 * from the transform when needed, so a move made by one stage shows in the next stage's tests. The
 * contact callbacks correct position and velocity apart from this sequence.
 */
#include "game/tool/edge_collider_anti_penetration.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

using engine::Vector2;

// A segment from (0, 0) to (2, 0) at thickness 0.1 gives centre (1, 0), size (0.1, 2) and angle 0
// - 90 = -90. Two equal points have no direction, so the angle stays 0.
EdgeColliderAntiPenetration::Capsule EdgeColliderAntiPenetration::SegmentCapsule(Vector2 a, Vector2 b,
                                                                                 float thickness) {
  const Vector2 d = b - a;
  Capsule c;
  c.center = (a + b) * 0.5f;
  c.size = {thickness, d.Magnitude()};
  // A vertical capsule turned by the segment's angle minus 90 degrees lies along it.
  c.angle = d.SqrMagnitude() > 0.0f ? std::atan2(d.y, d.x) * engine::Mathf::kRad2Deg - 90.0f : 0.0f;
  return c;
}

void EdgeColliderAntiPenetration::Start() {
  _rb = GetComponent<engine::RigidBody2D>();
  _edgeCollider = GetComponent<engine::EdgeCollider2D>();
  if (useContinuousDetection && _rb) _rb->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  const Vector2 p = Position();
  // Filling all five entries keeps the fallback search from trying the zero-initialised origin
  // before five steps have passed.
  _previousPositions.fill(p);
  _lastSafePosition = p;
  // The points are copied here once, in local space; a later change of the collider's shape does
  // not reach the tests.
  if (_edgeCollider) _edgePoints = _edgeCollider->points();
}

Vector2 EdgeColliderAntiPenetration::Position() const {
  const engine::Vector3 p = transform().position();
  return {p.x, p.y};
}

void EdgeColliderAntiPenetration::MoveTo(Vector2 p) { transform().SetPosition(engine::Vector3{p.x, p.y, 0.0f}); }

std::vector<EdgeColliderAntiPenetration::Capsule> EdgeColliderAntiPenetration::Capsules() const {
  std::vector<Capsule> out;
  // The chain is open: n points make n - 1 segments, and the last point is not joined to the
  // first.
  if (_edgePoints.size() < 2) return out;
  const engine::Matrix2D& m = transform().localToWorldMatrix();
  out.reserve(_edgePoints.size() - 1);
  for (size_t i = 0; i + 1 < _edgePoints.size(); ++i)
    out.push_back(SegmentCapsule(m.MultiplyPoint(_edgePoints[i]), m.MultiplyPoint(_edgePoints[i + 1]), edgeThickness));
  return out;
}

// A null collider counts as own, so callers skip it without a check. The test of _rb matters:
// without it, a body-less object would match each collider that has no body either and ignore it.
bool EdgeColliderAntiPenetration::IsOwn(const engine::Collider2D* collider) const {
  if (!collider) return true;
  if (&collider->gameObject() == &gameObject()) return true;
  return _rb && collider->attachedRigidbody() == _rb.Get();
}

void EdgeColliderAntiPenetration::FixedUpdate() {
  // The entry is written before the sweep and the push-out, so it holds where the step began.
  // After the increment, _positionIndex points at the oldest entry.
  _previousPositions[static_cast<size_t>(_positionIndex)] = Position();
  _positionIndex = (_positionIndex + 1) % 5;

  if (engine::RigidBody2D* body = _rb.Get()) {
    const Vector2 v = body->velocity();
    const float speed = v.Magnitude();
    // Scaling keeps the direction: at a cap of 15, velocity (18, 24) with speed 30 becomes (9,
    // 12).
    if (speed > maxSpeed) body->SetVelocity(v * (maxSpeed / speed));
  }
  if (usePredictiveCollision) SweepForward();
  if (usePositionCorrection && !PushOut()) _lastSafePosition = Position();

  const Vector2 here = Position();
  if (IsPositionSafe(here)) {
    _lastSafePosition = here;
    return;
  }
  Vector2 fallback = _lastSafePosition;
  for (int k = 1; k <= 5; ++k) {
    // k = 1 is the newest entry and k = 5 the oldest. Adding 10 keeps the index from going
    // negative: with _positionIndex 0, k = 1 gives 9 % 5 = 4. If none of the five is free, the
    // last safe position is used without another test.
    const Vector2 candidate = _previousPositions[static_cast<size_t>((_positionIndex - k + 10) % 5)];
    if (IsPositionSafe(candidate)) {
      fallback = candidate;
      break;
    }
  }
  MoveTo(fallback);
  _lastSafePosition = fallback;
}

void EdgeColliderAntiPenetration::SweepForward() {
  engine::RigidBody2D* body = _rb.Get();
  if (!body || !_edgeCollider) return;
  const Vector2 displacement = body->velocity() * engine::Time::fixedDeltaTime();
  float remaining = displacement.Magnitude();
  if (remaining <= 0.01f) return;
  Vector2 direction = remaining > 0.00001f ? displacement / remaining : Vector2{};
  Vector2 target = Position();
  const std::vector<Capsule> capsules = Capsules();
  for (int pass = 0; remaining > 0.0f && pass < maxIterations; ++pass) {
    engine::RaycastHit2D nearest;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const Capsule& c : capsules) {
      // The cast reaches skinWidth past the remaining path, so a surface that would end up inside
      // the gap is found too.
      for (const engine::RaycastHit2D& hit : engine::Physics2D::CapsuleCastAll(
               c.center, c.size, engine::CapsuleDirection2D::Vertical, c.angle, direction, remaining + skinWidth,
               collisionLayers.bits, engine::QueryTriggerInteraction2D::Ignore)) {
        if (IsOwn(hit.collider)) continue;
        if (hit.distance < nearestDistance) {
          nearestDistance = hit.distance;
          nearest = hit;
        }
        break;  // nearest first
      }
    }
    if (!nearest) {
      target += direction * remaining;
      remaining = 0.0f;
      break;
    }
    // A hit at 0.3 with a skin of 0.05 allows a move of 0.25; one closer than the skin allows none
    // and just turns the direction.
    const float move = std::max(nearest.distance - skinWidth, 0.0f);
    if (move > 0.0f) {
      target += direction * move;
      remaining -= move;
    }
    // Mirrors the direction at the surface: (1, 0) against normal (-1, 0) becomes (-1, 0).
    direction = direction - nearest.normal * (2.0f * Vector2::Dot(direction, nearest.normal));
    body->SetVelocity(direction * body->velocity().Magnitude() * 0.8f);
    // From 0.5 remaining, a move of 0.25 leaves 0.25, cut here to 0.2. The path shrinks by a fifth
    // even when nothing moved, and maxIterations bounds the passes.
    remaining *= 0.8f;
  }
  body->MovePosition(target);
}

// Returns whether an overlap was found, not whether it was resolved; FixedUpdate takes the
// position as safe on false and tests it again afterwards.
bool EdgeColliderAntiPenetration::PushOut() {
  if (_edgePoints.size() < 2) return false;
  bool overlapped = false;
  engine::RigidBody2D* body = _rb.Get();
  for (size_t i = 0; i + 1 < _edgePoints.size(); ++i) {
    // Taken from the transform as the earlier pushes left it.
    const engine::Matrix2D& m = transform().localToWorldMatrix();
    const Capsule c =
        SegmentCapsule(m.MultiplyPoint(_edgePoints[i]), m.MultiplyPoint(_edgePoints[i + 1]), edgeThickness);
    for (engine::Collider2D* other :
         engine::Physics2D::OverlapCapsuleAll(c.center, c.size, engine::CapsuleDirection2D::Vertical, c.angle,
                                              collisionLayers.bits, engine::QueryTriggerInteraction2D::Ignore)) {
      if (IsOwn(other)) continue;
      overlapped = true;
      Vector2 push = c.center - other->bounds().Center();
      push = push.Magnitude() > 0.00001f ? push.Normalized() : Vector2{};
      // Centres that coincide give no direction, so the body is pushed up.
      if (push.Magnitude() < 0.01f) push = Vector2::Up();
      MoveTo(Position() + push * (edgeThickness * 1.1f));
      if (body) {
        const Vector2 v = body->velocity();
        const float d = Vector2::Dot(v, push);
        // Only the part of the velocity against the push is removed: (3, -2) with push (0, 1)
        // becomes (3, 0).
        if (d < 0.0f) body->SetVelocity(v - push * d);
      }
    }
  }
  return overlapped;
}

bool EdgeColliderAntiPenetration::IsOverlapping() {
  for (const Capsule& c : Capsules()) {
    for (engine::Collider2D* other :
         engine::Physics2D::OverlapCapsuleAll(c.center, c.size, engine::CapsuleDirection2D::Vertical, c.angle,
                                              collisionLayers.bits, engine::QueryTriggerInteraction2D::Ignore)) {
      if (!IsOwn(other)) return true;
    }
  }
  return false;
}

// The capsules come from the transform, so the object is moved to p for the test and must be put
// back before returning. The current rotation is used, also for positions recorded earlier.
// Without an edge collider every position counts as free.
bool EdgeColliderAntiPenetration::IsPositionSafe(Vector2 p) {
  if (!_edgeCollider) return true;
  const Vector2 before = Position();
  MoveTo(p);
  const bool overlapping = IsOverlapping();
  MoveTo(before);
  return !overlapping;
}

void EdgeColliderAntiPenetration::OnCollisionEnter2D(const engine::Collision2D& collision) {
  CorrectContacts(collision);
}

void EdgeColliderAntiPenetration::OnCollisionStay2D(const engine::Collision2D& collision) {
  CorrectContacts(collision);
}

void EdgeColliderAntiPenetration::CorrectContacts(const engine::Collision2D& collision) {
  engine::RigidBody2D* body = _rb.Get();
  for (int i = 0; i < collision.contactCount(); ++i) {
    const engine::ContactPoint2D& c = collision.GetContact(i);
    if (c.separation >= 0.0f) continue;
    MoveTo(Position() + c.normal * (-c.separation));
    if (body) {
      const Vector2 v = body->velocity();
      const float d = Vector2::Dot(v, c.normal);
      // The factor 1.2 more than cancels the inward speed: with a unit normal, -5 along it becomes
      // -5 + 6 = 1, a slight rebound.
      if (d < 0.0f) body->SetVelocity(v - c.normal * (d * 1.2f));
    }
  }
}
