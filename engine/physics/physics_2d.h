// Static queries against the physics world of the active scene (Scene::Active()):
// overlaps (point, circle, box, capsule: first and all), ray casts and shape casts
// (circle, box, capsule, swept with Box2D's shape cast over the broad phase).
//
// Every query takes a layer mask (bits of Layers) and whether triggers count:
// UseGlobal follows PhysicsSettings::queriesHitTriggers. Results list each collider
// once, in the broad phase's order for overlaps and nearest first for casts. A ray
// or cast that starts inside a collider reports it at distance 0 with the normal
// facing back along the direction (PhysicsSettings::queriesStartInColliders).
// Angles are degrees. Queries run between steps (never inside the Box2D step) and
// see the poses of the last step plus any transform moved since only after the
// next step's sync.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics/raycast_hit_2d.h"

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class QueryTriggerInteraction2D { UseGlobal, Ignore, Collide };
enum class CapsuleDirection2D { Vertical, Horizontal };

/// A query's filter: layers and trigger choice.
struct QueryFilter2D {
  uint32_t layerMask = 0xFFFFFFFFu & ~(1u << 2);  // all but "Ignore Raycast"
  QueryTriggerInteraction2D triggers = QueryTriggerInteraction2D::UseGlobal;
};

class Physics2D {
 public:
  static constexpr uint32_t kDefaultRaycastLayers = 0xFFFFFFFFu & ~(1u << 2);
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  using Trig = QueryTriggerInteraction2D;

  /// The world of the active scene (created when missing); null without a scene.
  static PhysicsWorld* World();

  static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers,
                                                  Trig t = Trig::UseGlobal);
  static Collider2D* OverlapCircle(Vector2 center, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                                   Trig t = Trig::UseGlobal);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                   uint32_t layerMask = kDefaultRaycastLayers,
                                                   Trig t = Trig::UseGlobal);
  /// Fills results (cleared first, capacity kept) and returns the count: no
  /// allocation once results has grown, for per-step use.
  static int OverlapCircleNonAlloc(Vector2 center, float radius, std::vector<Collider2D*>& results,
                                   uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask = kDefaultRaycastLayers,
                                Trig t = Trig::UseGlobal);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static Collider2D* OverlapCapsule(Vector2 center, Vector2 size, CapsuleDirection2D direction, float angle,
                                    uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<Collider2D*> OverlapCapsuleAll(Vector2 center, Vector2 size, CapsuleDirection2D direction,
                                                    float angle, uint32_t layerMask = kDefaultRaycastLayers,
                                                    Trig t = Trig::UseGlobal);

  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = kInfinity,
                                 uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                 float distance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                                 Trig t = Trig::UseGlobal);
  static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance = kInfinity,
                              uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<RaycastHit2D> BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                              float distance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                              Trig t = Trig::UseGlobal);
  static RaycastHit2D CapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection, float angle,
                                  Vector2 direction, float distance = kInfinity,
                                  uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
  static std::vector<RaycastHit2D> CapsuleCastAll(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                  float angle, Vector2 direction, float distance = kInfinity,
                                                  uint32_t layerMask = kDefaultRaycastLayers, Trig t = Trig::UseGlobal);
};

}  // namespace engine
