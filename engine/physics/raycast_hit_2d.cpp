#include "engine/physics/raycast_hit_2d.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"

namespace engine {

RigidBody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit2D::transform() const {
  if (!collider) return nullptr;
  if (RigidBody2D* rb = collider->attachedRigidbody()) return &rb->transform();
  return &collider->transform();
}

}  // namespace engine
