/*
 * Snaps spline points to the fill picture's half-extents using only the sign of each coordinate,
 * and logs contact with the barrier by object name.
 */
#include "game/tool/test_shape.h"

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/scene/game_object.h"

namespace {
// Zero stays zero, which keeps a point on a centre line at the middle of an edge.
float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }
}  // namespace

void TestShape::InitShape() {
  engine::Log::Info("Shape initialized");
  if (!fillTexture) {
    engine::Log::Error("TestShape on {} has no fill texture", gameObject().name());
    return;
  }
  const float halfWidth = static_cast<float>(fillTexture->width()) / 100.0f * 0.5f;
  const float halfHeight = static_cast<float>(fillTexture->height()) / 100.0f * 0.5f;
  engine::Log::Info("{} x {}", fillTexture->width(), fillTexture->height());
  engine::Log::Info("{} x {}", halfWidth, halfHeight);
  for (engine::Vector3& p : splinePoints) {
    // A 200 x 100 picture has half-extents 1 and 0.5, so (-3, 0.2) moves to (-1, 0.5). z is reset
    // to 0.
    const engine::Vector3 moved{Sign(p.x) * halfWidth, Sign(p.y) * halfHeight, 0.0f};
    engine::Log::Info("({}, {}, {})   newPos:({}, {}, {})", p.x, p.y, p.z, moved.x, moved.y, moved.z);
    p = moved;
  }
}

void TestShape::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const engine::Collider2D* other = collision.otherCollider();
  if (other && other->gameObject().name() == "CurvedBarrier") engine::Log::Error("Hit barrier");
}
