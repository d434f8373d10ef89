// What a component receives in OnCollisionEnter2D / Stay2D / Exit2D: the other
// collider and body, and the contact points of the pair, all seen from the
// receiving side. The record is transient: it lives for the call only; keep Refs,
// not pointers, to anything in it.
//
// Directions, as a user of a game engine expects:
//   - normal points from the other collider towards this one, i.e. the direction in
//     which this object would be pushed out. A ball landing on the ground receives
//     (0, 1); the ground receives (0, -1) for the same contact.
//   - separation is negative while the shapes overlap (world units).
//   - relativeVelocity is the other body's velocity minus this body's (world units
//     per second, taken before the solver resolves the contact on Enter). A ball
//     falling at 5 onto static ground receives (0, 5).
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/vector2.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
  /// World position of the contact, midway between the two surfaces.
  Vector2 point;
  /// Unit normal, from the other collider towards this one.
  Vector2 normal;
  /// World units; negative while overlapping.
  float separation = 0.0f;
  /// Impulses the solver applied at this point in the last step (0 on Enter).
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
  /// Velocity of the other body at the point minus this body's, units per second.
  Vector2 relativeVelocity;
  /// The other collider and this one.
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  RigidBody2D* rigidbody = nullptr;
  RigidBody2D* otherRigidbody = nullptr;
};

class Collision2D {
 public:
  static constexpr int kMaxContacts = 8;

  Collision2D() = default;
  /// Made by the physics world for one receiving side; up to kMaxContacts points.
  Collision2D(Collider2D* collider, Collider2D* otherCollider, RigidBody2D* rigidbody, RigidBody2D* otherRigidbody,
              Vector2 relativeVelocity, const ContactPoint2D* contacts, int contactCount);

  /// The other collider (never null during the call).
  Collider2D* collider() const { return collider_; }
  /// The receiving side's own collider.
  Collider2D* otherCollider() const { return otherCollider_; }
  /// The other collider's body, or null for a collider without one (static).
  RigidBody2D* rigidbody() const { return rigidbody_; }
  RigidBody2D* otherRigidbody() const { return otherRigidbody_; }
  /// The other object: its body's object when it has a body, else its collider's.
  GameObject* gameObject() const;
  Transform* transform() const;
  /// Other body's velocity minus this body's, units per second.
  Vector2 relativeVelocity() const { return relativeVelocity_; }
  /// Contact points of the pair this step (0 on Exit).
  int contactCount() const { return contactCount_; }
  const ContactPoint2D& GetContact(int index) const { return contacts_[static_cast<size_t>(index)]; }
  /// Copies up to capacity points into out; returns how many were copied.
  int GetContacts(ContactPoint2D* out, int capacity) const;
  /// Whether the pair is touching when the call runs (false on Exit).
  bool enabled() const { return contactCount_ > 0; }

 private:
  Collider2D* collider_ = nullptr;
  Collider2D* otherCollider_ = nullptr;
  RigidBody2D* rigidbody_ = nullptr;
  RigidBody2D* otherRigidbody_ = nullptr;
  Vector2 relativeVelocity_;
  int contactCount_ = 0;
  std::array<ContactPoint2D, kMaxContacts> contacts_{};
};

}  // namespace engine
