/*
 * Answers overlap, ray and cast queries by passing them to the PhysicsWorld of the active scene. A
 * call resolves the world, has it turn the layer mask and trigger choice into a filter, and lets
 * it fill a vector; box, capsule and swept circle queries first build a QueryShape on the stack
 * and place it with Pose. Single-result and list forms make the same world call and differ in its
 * last argument, true for one result and false for all. Without an active scene the vector stays
 * empty, which becomes null, a default hit, an empty list or 0.
 */
#include "engine/physics/physics_2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/capsule_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
using Trig = QueryTriggerInteraction2D;

// b2Rot takes radians while the public queries take degrees, so the conversion happens here, once
// for every shape query.
b2Transform Pose(Vector2 p, float degrees) { return b2Transform({p.x, p.y}, b2Rot(degrees * Mathf::kDeg2Rad)); }

/// Up to three shapes in local space standing for one query shape.
struct QueryShape {
  b2PolygonShape box;
  b2CircleShape circles[2];
  // Points at the members above, within this same object, in the order they were added; entries
  // from count on are null. A plain memberwise copy would leave these aimed at the source object,
  // hence the copy constructor below.
  const b2Shape* list[3] = {nullptr, nullptr, nullptr};
  int count = 0;

  // The circle's own centre stays at the local origin, so the pose alone decides where it lies.
  static QueryShape Circle(float radius) {
    QueryShape q;
    q.circles[0].m_radius = radius;
    q.list[q.count++] = &q.circles[0];
    return q;
  }
  static QueryShape Box(Vector2 size) {
    QueryShape q;
    // SetAsBox wants half extents: a size of (2, 1) gives 1 and 0.5. The floor of 1e-4 keeps a
    // zero or negative size from making a degenerate polygon.
    q.box.SetAsBox(std::max(size.x * 0.5f, 1e-4f), std::max(size.y * 0.5f, 1e-4f));
    q.list[q.count++] = &q.box;
    return q;
  }
  // A capsule is a box along the segment from a to b plus a circle at either end, all of radius r.
  // The box is centred on the local origin, so this relies on Segment giving end points symmetric
  // about it.
  static QueryShape Capsule(Vector2 size, CapsuleDirection2D direction) {
    QueryShape q;
    Vector2 a, b;
    float r;
    CapsuleCollider2D::Segment(size, direction, a, b, r);
    r = std::max(r, 1e-4f);
    const Vector2 d = b - a;
    // When the end points nearly coincide the box would have almost no length, so it is left out
    // and the two circles stand for the shape alone; count is then 2 instead of 3.
    if (d.Magnitude() > b2_linearSlop) {
      // The box's long side is its local x axis, turned onto the segment. With a = (0, -0.5), b =
      // (0, 0.5) and r = 0.5, d is (0, 1), the half extents are 0.5 and 0.5, and the angle is a
      // quarter turn.
      q.box.SetAsBox(d.Magnitude() * 0.5f, r, {0.0f, 0.0f}, std::atan2(d.y, d.x));
      q.list[q.count++] = &q.box;
    }
    q.circles[0].m_radius = r;
    q.circles[0].m_p = {a.x, a.y};
    q.list[q.count++] = &q.circles[0];
    q.circles[1].m_radius = r;
    q.circles[1].m_p = {b.x, b.y};
    q.list[q.count++] = &q.circles[1];
    return q;
  }
  QueryShape() = default;
  // Declaring this also suppresses the implicit move, so a QueryShape returned by value is either
  // built in place or comes through here, and its pointers are valid both ways.
  QueryShape(const QueryShape& o) : box(o.box), count(o.count) {
    circles[0] = o.circles[0];
    circles[1] = o.circles[1];
    // Matches by address, not by index, because the slot does not tell the member: list[0] is the
    // box in a full capsule but circles[0] in a circle or a capsule without a box.
    for (int i = 0; i < count; ++i) {
      if (o.list[i] == &o.box)
        list[i] = &box;
      else if (o.list[i] == &o.circles[0])
        list[i] = &circles[0];
      else
        list[i] = &circles[1];
    }
  }
};

Collider2D* First(std::vector<Collider2D*>& v) { return v.empty() ? nullptr : v.front(); }
// A default RaycastHit2D stands for no hit. For casts the front element is the nearest one.
RaycastHit2D FirstHit(std::vector<RaycastHit2D>& v) { return v.empty() ? RaycastHit2D{} : v.front(); }
}  // namespace

PhysicsWorld* Physics2D::World() {
  Scene* scene = Scene::Active();
  return scene ? &PhysicsWorld::Of(*scene) : nullptr;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapPoint(point, w->MakeFilter(layerMask, t), out, true);
  return First(out);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapPoint(point, w->MakeFilter(layerMask, t), out, false);
  return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapCircle(center, radius, w->MakeFilter(layerMask, t), out, true);
  return First(out);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapCircle(center, radius, w->MakeFilter(layerMask, t), out, false);
  return out;
}

// The results are cleared before the world is looked up, so a call without a scene returns 0 and
// leaves no colliders from an earlier call.
int Physics2D::OverlapCircleNonAlloc(Vector2 center, float radius, std::vector<Collider2D*>& results,
                                     uint32_t layerMask, Trig t) {
  results.clear();
  if (PhysicsWorld* w = World()) w->OverlapCircle(center, radius, w->MakeFilter(layerMask, t), results, false);
  return static_cast<int>(results.size());
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  // The world receives raw pointers into q, so q has to stay a local that outlives the
  // OverlapShape call. The same holds for the other shape queries below.
  QueryShape q = QueryShape::Box(size);
  if (PhysicsWorld* w = World())
    w->OverlapShape(q.list, q.count, Pose(center, angle), w->MakeFilter(layerMask, t), out, true);
  return First(out);
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, uint32_t layerMask,
                                                  Trig t) {
  std::vector<Collider2D*> out;
  QueryShape q = QueryShape::Box(size);
  if (PhysicsWorld* w = World())
    w->OverlapShape(q.list, q.count, Pose(center, angle), w->MakeFilter(layerMask, t), out, false);
  return out;
}

Collider2D* Physics2D::OverlapCapsule(Vector2 center, Vector2 size, CapsuleDirection2D direction, float angle,
                                      uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  QueryShape q = QueryShape::Capsule(size, direction);
  if (PhysicsWorld* w = World())
    w->OverlapShape(q.list, q.count, Pose(center, angle), w->MakeFilter(layerMask, t), out, true);
  return First(out);
}

std::vector<Collider2D*> Physics2D::OverlapCapsuleAll(Vector2 center, Vector2 size, CapsuleDirection2D direction,
                                                      float angle, uint32_t layerMask, Trig t) {
  std::vector<Collider2D*> out;
  QueryShape q = QueryShape::Capsule(size, direction);
  if (PhysicsWorld* w = World())
    w->OverlapShape(q.list, q.count, Pose(center, angle), w->MakeFilter(layerMask, t), out, false);
  return out;
}

// The distance goes to the world unchanged, and by default it is infinite.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask, Trig t) {
  std::vector<RaycastHit2D> out;
  if (PhysicsWorld* w = World()) w->Raycast(origin, direction, distance, w->MakeFilter(layerMask, t), out, true);
  return FirstHit(out);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                                                Trig t) {
  std::vector<RaycastHit2D> out;
  if (PhysicsWorld* w = World()) w->Raycast(origin, direction, distance, w->MakeFilter(layerMask, t), out, false);
  return out;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, uint32_t layerMask,
                                   Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Circle(radius);
  // A circle looks the same at any rotation, so the pose angle is fixed at 0.
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, 0.0f), direction, distance, w->MakeFilter(layerMask, t), out, true);
  return FirstHit(out);
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                   uint32_t layerMask, Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Circle(radius);
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, 0.0f), direction, distance, w->MakeFilter(layerMask, t), out, false);
  return out;
}

// The angle turns only the box, through its pose; the sweep direction is passed on separately and
// is not rotated by it.
RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                uint32_t layerMask, Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Box(size);
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, angle), direction, distance, w->MakeFilter(layerMask, t), out, true);
  return FirstHit(out);
}

std::vector<RaycastHit2D> Physics2D::BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                float distance, uint32_t layerMask, Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Box(size);
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, angle), direction, distance, w->MakeFilter(layerMask, t), out, false);
  return out;
}

// capsuleDirection picks the long axis of the shape before the angle is applied, while direction
// is where the shape travels.
RaycastHit2D Physics2D::CapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection, float angle,
                                    Vector2 direction, float distance, uint32_t layerMask, Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Capsule(size, capsuleDirection);
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, angle), direction, distance, w->MakeFilter(layerMask, t), out, true);
  return FirstHit(out);
}

std::vector<RaycastHit2D> Physics2D::CapsuleCastAll(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vector2 direction, float distance, uint32_t layerMask,
                                                    Trig t) {
  std::vector<RaycastHit2D> out;
  QueryShape q = QueryShape::Capsule(size, capsuleDirection);
  if (PhysicsWorld* w = World())
    w->ShapeCast(q.list, q.count, Pose(origin, angle), direction, distance, w->MakeFilter(layerMask, t), out, false);
  return out;
}

}  // namespace engine
