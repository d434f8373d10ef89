/*
 * Holds one side's view of a contact: the constructor copies the given points into a fixed array
 * that GetContacts reads back, and gameObject prefers the body's object over the collider's, with
 * transform following that choice.
 */
#include "engine/physics/collision_2d.h"

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"

namespace engine {

Collision2D::Collision2D(Collider2D* collider, Collider2D* otherCollider, RigidBody2D* rigidbody,
                         RigidBody2D* otherRigidbody, Vector2 relativeVelocity, const ContactPoint2D* contacts,
                         int contactCount)
    : collider_(collider),
      otherCollider_(otherCollider),
      rigidbody_(rigidbody),
      otherRigidbody_(otherRigidbody),
      relativeVelocity_(relativeVelocity),
      contactCount_(std::clamp(contactCount, 0, kMaxContacts)) {
  // contactCount_ is already clamped here, so the loop stays inside the fixed array: a count of 12
  // copies 8 points, a negative one copies none.
  for (int i = 0; i < contactCount_; ++i) contacts_[static_cast<size_t>(i)] = contacts[i];
}

GameObject* Collision2D::gameObject() const {
  if (rigidbody_) return &rigidbody_->gameObject();
  return collider_ ? &collider_->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
  GameObject* go = gameObject();
  return go ? &go->transform() : nullptr;
}

int Collision2D::GetContacts(ContactPoint2D* out, int capacity) const {
  const int n = std::min(capacity, contactCount_);
  for (int i = 0; i < n; ++i) out[i] = contacts_[static_cast<size_t>(i)];
  return n;
}

}  // namespace engine
