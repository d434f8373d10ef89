/*
 * Runs a scene's Box2D world: each fixed step carries transforms into bodies, steps, writes poses
 * back and then dispatches the recorded contacts, while overlap, ray and shape queries read the
 * same world. A table of collider slots links the two sides: a fixture's user data is its slot
 * number plus one, and zero means no collider. Queries mark slots with a stamp so that a collider
 * made of several fixtures is reported once. Bodies needing extra work per step sit in a second,
 * shorter list, attention_, which is pruned after each step.
 */
#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
constexpr float kMaxCastDistance = 1.0e4f;  // world units; an "infinite" cast stops here
}  // namespace

// The layer collision matrix, from the layers colliders cached at their last sync.
class PhysicsWorld::Filterer final : public b2ContactFilter {
 public:
  explicit Filterer(PhysicsWorld& w) : w_(w) {}
  // Replaces Box2D's default test, so the category, mask and group stored in fixtures play no part
  // in which contacts form.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = w_.ColliderAt(a->GetUserData().pointer);
    Collider2D* cb = w_.ColliderAt(b->GetUserData().pointer);
    // A fixture without a registered collider touches nothing, whereas a layer out of range
    // collides with everything (see LayersCollide).
    if (!ca || !cb) return false;
    return w_.settings_.LayersCollide(ca->contactLayer(), cb->contactLayer());
  }

 private:
  PhysicsWorld& w_;
};

// The settings are copied, so a later PhysicsSettings::SetCurrent does not reach this world.
// Gravity is held both here and in the b2World; SetGravity updates the two together.
PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings) : scene_(&scene), settings_(settings) {
  world_ = std::make_unique<b2World>(B(settings_.gravity));
  contacts_ = std::make_unique<ContactRecorder>(*this);
  filterer_ = std::make_unique<Filterer>(*this);
  world_->SetContactListener(contacts_->listener());
  world_->SetContactFilter(filterer_.get());
  // Only a starting value: OnFixedStep decides this afresh before every step.
  world_->SetContinuousPhysics(false);
}

namespace {
// The world Of() answered last: queries ask for it once per drop per step.
Scene* g_lastScene = nullptr;
// Set and cleared together with g_lastScene, so a scene that matches always has a live world here.
PhysicsWorld* g_lastWorld = nullptr;
}  // namespace

PhysicsWorld::~PhysicsWorld() {
  // Without this, a new Scene allocated at the same address would match the cache and get the
  // destroyed world.
  if (g_lastWorld == this) {
    g_lastWorld = nullptr;
    g_lastScene = nullptr;
  }
  // Components that still hold bodies forget them; the b2World frees the memory.
  contacts_->SetClearing(true);
  for (const Slot& slot : slots_) {
    if (slot.collider) slot.collider->ForgetWorld();
  }
  for (RigidBody2D* rb : bodies_) rb->ForgetWorld();
  // Members are destroyed in reverse order of declaration, so the recorder goes before the
  // b2World; detaching it leaves the world no pointer to a dead listener.
  world_->SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (&scene == g_lastScene) return *g_lastWorld;
  PhysicsWorld* w = scene.GetSystem<PhysicsWorld>();
  if (!w) w = scene.AddSystem(std::make_unique<PhysicsWorld>(scene, PhysicsSettings::Current()));
  g_lastScene = &scene;
  g_lastWorld = w;
  return *w;
}

Vector2 PhysicsWorld::gravity() const { return V(world_->GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 g) {
  settings_.gravity = g;
  world_->SetGravity(B(g));
}

// Box2D asks the filter when a pair forms or is flagged, so pairs it already holds would keep the
// old answer without the refilter.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  settings_.SetLayersCollide(a, b, collide);
  for (const Slot& slot : slots_) {
    if (slot.collider) slot.collider->Refilter();
  }
}

void PhysicsWorld::OnSceneClear() {
  // Objects are about to be destroyed wholesale: nobody should hear exits.
  contacts_->Clear();
}

// Reuses the slot freed last before growing the table. A fresh slot has stamp 0, which no query
// uses, so a reused one never looks already reported.
int PhysicsWorld::RegisterCollider(Collider2D* collider) {
  const Slot fresh{collider, collider->gameObject().layer(), 0, false};
  if (!freeSlots_.empty()) {
    int slot = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[static_cast<size_t>(slot)] = fresh;
    return slot;
  }
  slots_.push_back(fresh);
  return static_cast<int>(slots_.size()) - 1;
}

// The slot is emptied but stays in the table, since removing it would shift the numbers that other
// fixtures carry.
void PhysicsWorld::UnregisterCollider(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  slots_[static_cast<size_t>(slot)] = Slot{};
  freeSlots_.push_back(slot);
}

void PhysicsWorld::SetWatched(int slot, bool watched) {
  if (slot >= 0 && slot < static_cast<int>(slots_.size())) slots_[static_cast<size_t>(slot)].watched = watched;
}

// With three slots, user data 1 to 3 map to slots 0 to 2, while 0 and 4 give null.
Collider2D* PhysicsWorld::ColliderAt(uintptr_t userData) const {
  if (userData == 0 || userData > slots_.size()) return nullptr;
  return slots_[userData - 1].collider;
}

// Compares a change counter, so the loop over slots is skipped while no layer has changed. The
// fixed step keeps its own counter, contactLayersSeen_, so a query made between steps cannot hide
// a change from it.
void PhysicsWorld::RefreshQueryLayers() {
  if (GameObject::layerChanges() == queryLayersSeen_) return;
  queryLayersSeen_ = GameObject::layerChanges();
  for (Slot& slot : slots_) {
    if (slot.collider) slot.layer = slot.collider->gameObject().layer();
  }
}

// Taking a new number makes all earlier marks stale at once, without clearing them. Zero stays
// reserved for slots not yet reported.
uint32_t PhysicsWorld::NextQueryStamp() {
  RefreshQueryLayers();
  if (++queryStamp_ == 0) {  // wrapped: no slot may keep a stamp that looks current
    for (Slot& slot : slots_) slot.stamp = 0;
    queryStamp_ = 1;
  }
  return queryStamp_;
}

// Tests the slot's current layer against the mask: mask 5 (binary 101) lets layers 0 and 2
// through. The pointer leads into slots_, so it must not be kept across a registration, which may
// move the table.
PhysicsWorld::Slot* PhysicsWorld::Admit(b2Fixture* f, Filter filter) {
  const uintptr_t id = f->GetUserData().pointer;
  if (id == 0 || id > slots_.size()) return nullptr;
  Slot* slot = &slots_[id - 1];
  if (!slot->collider || ((filter.layerMask >> slot->layer) & 1u) == 0) return nullptr;
  if (f->IsSensor() && !filter.hitTriggers) return nullptr;
  return slot;
}

void PhysicsWorld::RegisterBody(RigidBody2D* body) {
  // The index must be set before NoteAttention, which ignores bodies whose index is negative.
  body->SetWorldIndex(static_cast<int>(bodies_.size()));
  bodies_.push_back(body);
  NoteAttention(body);
}

// The inAttention flag keeps a body from being listed twice, so callers may report the same one
// repeatedly.
void PhysicsWorld::NoteAttention(RigidBody2D* body) {
  if (body->inAttention() || body->worldIndex() < 0 || !body->NeedsAttention()) return;
  body->SetInAttention(true);
  attention_.push_back(body);
}

// The flag is cleared along with the removal; otherwise NoteAttention would refuse to list the
// body again.
void PhysicsWorld::PruneAttention() {
  std::erase_if(attention_, [](RigidBody2D* rb) {
    if (rb->NeedsAttention()) return false;
    rb->SetInAttention(false);
    return true;
  });
}

void PhysicsWorld::UnregisterBody(RigidBody2D* body) {
  const int i = body->worldIndex();
  if (i < 0 || i >= static_cast<int>(bodies_.size())) return;
  // Fills the gap with the last body, so removal needs no shifting: taking index 1 out of five
  // moves index 4 there. If the body is itself the last, it is briefly given its own index again,
  // which is why -1 is set after this.
  bodies_[static_cast<size_t>(i)] = bodies_.back();
  bodies_[static_cast<size_t>(i)]->SetWorldIndex(i);
  bodies_.pop_back();
  body->SetWorldIndex(-1);
  if (body->inAttention()) {
    std::erase(attention_, body);
    body->SetInAttention(false);
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::SyncTransformsToBodies() {
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->SyncFromTransform();  // by index: a rebuild may run handlers
  for (RigidBody2D* rb : attention_) rb->CapturePreviousPose();
  // Layers are re-read only when some object's layer changed; transforms only of
  // colliders that do not simply ride on their own object's body.
  const bool layersMoved = GameObject::layerChanges() != contactLayersSeen_;
  // Stored before the loop, so a layer changed by a handler during the loop is noticed at the next
  // step.
  contactLayersSeen_ = GameObject::layerChanges();
  for (size_t i = 0; i < slots_.size(); ++i) {  // by index: a rebuild may register colliders
    if (!slots_[i].collider || (!layersMoved && !slots_[i].watched)) continue;
    Collider2D* c = slots_[i].collider;
    c->SyncLayer();
    // Indexes slots_ again instead of holding a reference, because a rebuild may register
    // colliders and reallocate the table.
    if (slots_[i].watched) c->SyncFromTransform();
  }
}

void PhysicsWorld::WriteBackPoses() {
  for (RigidBody2D* rb : bodies_) rb->WriteBackPose();
}

// The order matters. Pending moves set velocities before the hold-back and the continuous check
// look at them, and those velocities are undone before poses are written back. Dispatch comes
// last, so handlers see the new poses and run outside the Box2D step. A step of zero or less does
// nothing, not even dispatch.
void PhysicsWorld::OnFixedStep(float dt) {
  if (dt <= 0.0f) return;
  contacts_->SetClearing(false);
  SyncTransformsToBodies();
  const Vector2 g = gravity();
  for (RigidBody2D* rb : attention_) rb->ApplyPendingMove(dt, g);
  holdBack_.HoldBack(*this, attention_, dt, settings_.continuousThreshold);
  lastStepContinuous_ = ContinuousHoldBack::NeedsContinuous(attention_, g, dt, settings_.continuousThreshold);
  world_->SetContinuousPhysics(lastStepContinuous_);
  ++stepCount_;
  // True only while b2World::Step runs, when Box2D is locked and bodies or fixtures must not be
  // created or destroyed.
  stepping_ = true;
  contacts_->BeginStep();
  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  stepping_ = false;
  holdBack_.Release();
  for (RigidBody2D* rb : attention_) rb->RestoreAfterMove();
  // Runs after RestoreAfterMove, so a body listed only for a finished move can drop out now.
  PruneAttention();
  WriteBackPoses();
  contacts_->EndStep();
  contacts_->DispatchStep();
}

void PhysicsWorld::OnAfterUpdate() {
  const float step = Time::fixedDeltaTime();
  if (step <= 0.0f) return;
  // The share of a step passed since the last fixed one: with a step of 0.02, time 1.05 and fixed
  // time 1.04 give 0.5. The clamp keeps poses from running past the latest step.
  const float alpha = Mathf::Clamp01(static_cast<float>((Time::time() - Time::fixedTime()) / step));
  for (size_t i = 0; i < attention_.size(); ++i) attention_[i]->Interpolate(alpha);  // by index: may rebuild
}

// ---------------------------------------------------------------- queries

PhysicsWorld::Filter PhysicsWorld::MakeFilter(uint32_t layerMask, QueryTriggerInteraction2D t) const {
  // UseGlobal is resolved against this world's own copy of the settings, not
  // PhysicsSettings::Current().
  bool triggers = t == QueryTriggerInteraction2D::Collide ||
                  (t == QueryTriggerInteraction2D::UseGlobal && settings_.queriesHitTriggers);
  return {layerMask, triggers};
}

namespace {
// Adapts a lambda to Box2D's callback; returning false ends the search. Box2D reports fixtures
// whose enlarged boxes meet the query box, so the lambda must do the exact test itself.
template <typename F>
class QueryAll final : public b2QueryCallback {
 public:
  explicit QueryAll(F f) : f_(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override { return f_(fixture); }

 private:
  F f_;
};
template <typename F>
void Query(b2World& world, const b2AABB& box, F f) {
  QueryAll<F> cb(std::move(f));
  world.QueryAABB(&cb, box);
}
// Circle against convex polygon (with its skin), as Box2D's own circle manifold
// decides it: the face of largest separation, then that face or one of its ends.
// Several times cheaper than the general distance test, and walls are common.
bool CircleOverlapsPolygon(const b2Vec2& center, float radius, const b2PolygonShape& polygon, const b2Transform& xf) {
  // Moved into the polygon's own frame, where its normals and vertices can be used as stored.
  const b2Vec2 c = b2MulT(xf, center);
  const float reach = radius + polygon.m_radius;
  float separation = -b2_maxFloat;
  int face = 0;
  for (int i = 0; i < polygon.m_count; ++i) {
    const float s = b2Dot(polygon.m_normals[i], c - polygon.m_vertices[i]);
    // Being farther out than reach from a single face is enough to rule out contact.
    if (s > reach) return false;
    if (s > separation) {
      separation = s;
      face = i;
    }
  }
  if (separation < b2_epsilon) return true;  // the centre is inside
  const b2Vec2 v1 = polygon.m_vertices[face];
  const b2Vec2 v2 = polygon.m_vertices[face + 1 < polygon.m_count ? face + 1 : 0];
  // Beyond a face's end the corner decides. For a box from -1 to 1 and reach 0.5, a centre at
  // (1.4, 1.4) is only 0.4 from each near face, but its squared distance to the corner is 0.32,
  // above 0.25, so there is no overlap.
  if (b2Dot(c - v1, v2 - v1) <= 0.0f) return b2DistanceSquared(c, v1) < reach * reach;
  if (b2Dot(c - v2, v1 - v2) <= 0.0f) return b2DistanceSquared(c, v2) < reach * reach;
  // Between the two ends the distance is the face separation, which the loop has already found to
  // be within reach.
  return true;
}

b2AABB Union(const b2AABB& a, const b2AABB& b) {
  b2AABB r;
  r.Combine(a, b);
  return r;
}
}  // namespace

// Searches once with a box around all the shapes, then tests each fixture found against them one
// by one. With firstOnly the result is whichever hit the tree yields first, not the nearest.
void PhysicsWorld::OverlapShape(const b2Shape* const* shapes, int shapeCount, const b2Transform& xf, Filter filter,
                                std::vector<Collider2D*>& out, bool firstOnly) {
  if (shapeCount <= 0) return;
  b2AABB box;
  shapes[0]->ComputeAABB(&box, xf, 0);
  for (int i = 1; i < shapeCount; ++i) {
    b2AABB other;
    shapes[i]->ComputeAABB(&other, xf, 0);
    box = Union(box, other);
  }
  const uint32_t stamp = NextQueryStamp();
  Query(*world_, box, [&](b2Fixture* f) {
    Slot* slot = Admit(f, filter);
    if (!slot || slot->stamp == stamp) return true;
    const b2Transform& fxf = f->GetBody()->GetTransform();
    for (int i = 0; i < shapeCount; ++i) {
      if (b2TestOverlap(shapes[i], 0, f->GetShape(), 0, xf, fxf)) {
        // Stamped only on a hit, so a miss on one fixture still leaves the collider's others to be
        // tried.
        slot->stamp = stamp;
        out.push_back(slot->collider);
        return !firstOnly;
      }
    }
    return true;
  });
}

// The per-drop neighbour search runs this for every fixture near every drop, so it
// keeps what it needs by value rather than reaching through captures.
class PhysicsWorld::CircleQuery final : public b2QueryCallback {
 public:
  CircleQuery(PhysicsWorld& world, Vector2 center, float radius, Filter filter, std::vector<Collider2D*>& out,
              bool firstOnly)
      : out_(out), center_{center.x, center.y}, radius_(radius), filter_(filter), firstOnly_(firstOnly) {
    // Taking the stamp also refreshes the slot layers. The raw slot pointer below holds only while
    // no collider registers, so the object should live for a single search.
    stamp_ = world.NextQueryStamp();
    slots_ = world.slots_.data();
    slotCount_ = world.slots_.size();
  }
  bool ReportFixture(b2Fixture* f) override {
    const uintptr_t id = f->GetUserData().pointer;
    // These tests repeat Admit inline; a change to one belongs in the other too.
    if (id == 0 || id > slotCount_) return true;
    Slot& slot = slots_[id - 1];
    if (!slot.collider || slot.stamp == stamp_ || ((filter_.layerMask >> slot.layer) & 1u) == 0) return true;
    if (f->IsSensor() && !filter_.hitTriggers) return true;
    const b2Shape* shape = f->GetShape();
    const b2Transform& fxf = f->GetBody()->GetTransform();
    bool hit;
    if (shape->m_type == b2Shape::e_circle) {
      // Circle against circle: exact and much cheaper than the general test.
      const auto* other = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 d = b2Mul(fxf, other->m_p) - center_;
      const float r = radius_ + other->m_radius;
      // Compares squares to avoid a root. Circles that just touch do not count: radii 0.5 and 0.25
      // at distance 0.75 give 0.5625 on both sides.
      hit = b2Dot(d, d) < r * r;
    } else if (shape->m_type == b2Shape::e_polygon) {
      hit = CircleOverlapsPolygon(center_, radius_, *static_cast<const b2PolygonShape*>(shape), fxf);
    } else {
      // Edges and chains take the general test. The circle's local centre is zero, so the
      // transform only needs its position.
      b2CircleShape circle;
      circle.m_radius = radius_;
      b2Transform xf;
      xf.p = center_;
      xf.q.SetIdentity();
      hit = b2TestOverlap(&circle, 0, shape, 0, xf, fxf);
    }
    if (!hit) return true;
    slot.stamp = stamp_;
    out_.push_back(slot.collider);
    return !firstOnly_;
  }

 private:
  std::vector<Collider2D*>& out_;
  Slot* slots_;
  size_t slotCount_;
  b2Vec2 center_;
  float radius_;
  Filter filter_;
  uint32_t stamp_;
  bool firstOnly_;
};

void PhysicsWorld::OverlapCircle(Vector2 center, float radius, Filter filter, std::vector<Collider2D*>& out,
                                 bool firstOnly) {
  b2AABB box;
  box.lowerBound = {center.x - radius, center.y - radius};
  box.upperBound = {center.x + radius, center.y + radius};
  CircleQuery query(*this, center, radius, filter, out, firstOnly);
  world_->QueryAABB(&query, box);
}

void PhysicsWorld::OverlapPoint(Vector2 p, Filter filter, std::vector<Collider2D*>& out, bool firstOnly) {
  b2AABB box;
  // The margin merely gives the search box some size; TestPoint makes the decision. Edges and
  // chains have no interior, so they are never reported.
  box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
  box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
  const uint32_t stamp = NextQueryStamp();
  Query(*world_, box, [&](b2Fixture* f) {
    Slot* slot = Admit(f, filter);
    if (!slot || slot->stamp == stamp) return true;
    if (!f->TestPoint({p.x, p.y})) return true;
    slot->stamp = stamp;
    out.push_back(slot->collider);
    return !firstOnly;
  });
}

namespace {
// Works only on entries from index from onwards, leaving what the caller already had in out. Hits
// on A at 0.5, B at 1 and A at 2 become A at 0.5 and B at 1. The stable sort keeps equal distances
// in the order found.
void SortAndKeepNearest(std::vector<RaycastHit2D>& hits, size_t from, bool firstOnly) {
  std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(from), hits.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  // One hit per collider: the nearest.
  std::vector<RaycastHit2D> kept;
  for (size_t i = from; i < hits.size(); ++i) {
    bool seen = false;
    for (const auto& k : kept) seen = seen || k.collider == hits[i].collider;
    if (!seen) kept.push_back(hits[i]);
    if (firstOnly && !kept.empty()) break;
  }
  hits.resize(from);
  hits.insert(hits.end(), kept.begin(), kept.end());
}

class RayCollector final : public b2RayCastCallback {
 public:
  std::function<float(b2Fixture*, const b2Vec2&, const b2Vec2&, float)> f;
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    return f(fixture, point, normal, fraction);
  }
};
}  // namespace

void PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, Filter filter,
                           std::vector<RaycastHit2D>& out, bool firstOnly) {
  RefreshQueryLayers();
  const Vector2 dir = direction.Normalized();
  if (dir == Vector2::Zero()) return;
  const float length = std::min(distance, kMaxCastDistance);
  // Written as a negation so that a NaN distance returns here as well as a negative one; infinity
  // was already cut to kMaxCastDistance.
  if (!(length >= 0.0f)) return;
  const size_t from = out.size();
  // Box2D's ray cast does not report a circle or polygon that contains the ray's start, so those
  // are found with a point query.
  if (settings_.queriesStartInColliders) {
    std::vector<Collider2D*> inside;
    OverlapPoint(origin, filter, inside, false);
    for (Collider2D* c : inside) {
      RaycastHit2D h;
      h.collider = c;
      h.point = origin;
      h.centroid = origin;
      h.normal = -dir;
      out.push_back(h);
    }
  }
  if (length > 0.0f) {
    const b2Vec2 p1 = B(origin);
    const b2Vec2 p2 = B(origin + dir * length);
    RayCollector cb;
    cb.f = [&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) -> float {
      const Slot* slot = Admit(f, filter);
      // Box2D reads -1 as "ignore this fixture and carry on with the ray unchanged".
      if (!slot) return -1.0f;
      RaycastHit2D h;
      h.collider = slot->collider;
      h.point = V(point);
      h.centroid = h.point;
      h.normal = V(normal);
      h.distance = fraction * length;
      h.fraction = fraction;
      out.push_back(h);
      // Returning the fraction shortens the ray to this hit, so only nearer ones can follow; 1
      // keeps the full length. Fixtures do not arrive in order of distance, hence the sort
      // afterwards.
      return firstOnly ? fraction : 1.0f;
    };
    world_->RayCast(&cb, p1, p2);
  }
  SortAndKeepNearest(out, from, firstOnly);
}

void PhysicsWorld::ShapeCast(const b2Shape* const* shapes, int shapeCount, const b2Transform& xf, Vector2 direction,
                             float distance, Filter filter, std::vector<RaycastHit2D>& out, bool firstOnly) {
  RefreshQueryLayers();
  const Vector2 dir = direction.Normalized();
  if (shapeCount <= 0) return;
  const float length = std::min(distance, kMaxCastDistance);
  if (!(length >= 0.0f)) return;
  const b2Vec2 translation = B(dir * length);
  b2AABB box;
  shapes[0]->ComputeAABB(&box, xf, 0);
  for (int i = 1; i < shapeCount; ++i) {
    b2AABB other;
    shapes[i]->ComputeAABB(&other, xf, 0);
    box = Union(box, other);
  }
  // The shapes only translate, so the start and end boxes together cover the whole path: x from 0
  // to 1 cast 5 to the right searches 0 to 6.
  b2AABB moved = box;
  moved.lowerBound += translation;
  moved.upperBound += translation;
  box = Union(box, moved);
  const size_t from = out.size();
  const Vector2 origin = V(xf.p);
  Query(*world_, box, [&](b2Fixture* f) {
    const Slot* slot = Admit(f, filter);
    if (!slot) return true;
    Collider2D* c = slot->collider;
    const b2Transform& fxf = f->GetBody()->GetTransform();
    for (int i = 0; i < shapeCount; ++i) {
      // All shapes are checked for a starting overlap before any is cast. With
      // queriesStartInColliders off, such a fixture is skipped without a hit.
      if (b2TestOverlap(shapes[i], 0, f->GetShape(), 0, xf, fxf)) {
        if (settings_.queriesStartInColliders) {
          RaycastHit2D h;
          h.collider = c;
          h.point = origin;
          h.centroid = origin;
          h.normal = -dir;
          out.push_back(h);
        }
        return true;  // started inside: no later hit on this shape
      }
    }
    if (length <= 0.0f) return true;
    for (int i = 0; i < shapeCount; ++i) {
      b2ShapeCastInput in;
      // The fixture is A and stays still while the cast shape is B and moves, so lambda is a
      // fraction of translation: 0.25 of a length of 8 is a distance of 2.
      in.proxyA.Set(f->GetShape(), 0);
      in.proxyB.Set(shapes[i], 0);
      in.transformA = fxf;
      in.transformB = xf;
      in.translationB = translation;
      b2ShapeCastOutput o;
      if (!b2ShapeCast(&o, &in)) continue;
      RaycastHit2D h;
      h.collider = c;
      h.point = V(o.point);
      Vector2 n = V(o.normal).Normalized();
      if (Vector2::Dot(n, dir) > 0.0f) n = -n;  // face the caster
      h.normal = n;
      h.fraction = o.lambda;
      h.distance = o.lambda * length;
      h.centroid = origin + dir * h.distance;
      out.push_back(h);
    }
    // Goes on even with firstOnly, since the nearest hit is known only once every candidate has
    // been cast. Several shapes or fixtures may add hits for one collider; the sort below keeps
    // the nearest.
    return true;
  });
  SortAndKeepNearest(out, from, firstOnly);
}

}  // namespace engine
