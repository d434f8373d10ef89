// One hit of a 2D ray or shape cast (Physics2D). Empty (false) when nothing was hit.
#pragma once

#include "engine/math/vector2.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class Transform;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  /// Where the cast touched the surface, world units.
  Vector2 point;
  /// Surface normal at point, facing the caster.
  Vector2 normal;
  /// Distance travelled from the origin to the hit, world units.
  float distance = 0.0f;
  /// distance / the cast's length (0..1).
  float fraction = 0.0f;
  /// Centre of the cast shape when it touched (the point for rays).
  Vector2 centroid;

  explicit operator bool() const { return collider != nullptr; }
  RigidBody2D* rigidbody() const;
  Transform* transform() const;
};

}  // namespace engine
