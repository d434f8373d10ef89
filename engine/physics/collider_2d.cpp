/*
 * Turns a collider's local shape into Box2D fixtures and keeps them in step with its transform,
 * layer and settings. Attach picks the body that carries them: the nearest RigidBody2D at or above
 * the object that has a Box2D body, or else a static body of the collider's own. BuildShapes then
 * hands local geometry to ShapeBuilder, which converts it to body space and fills fixtures_. Later
 * changes of shape go through Rebuild, which replaces the fixtures but keeps body and slot. live_
 * is true between Attach and Detach, and slot_ leads from a fixture back to its collider.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
uint64_t g_nextColliderId = 1;
b2Vec2 B(Vector2 v) { return {v.x, v.y}; }

// Shoelace formula, positive for counter-clockwise order: (0,0), (2,0), (2,1), (0,1) gives 2, and
// the same points reversed give -2.
float SignedArea(const Vector2* p, int n) {
  float area = 0.0f;
  for (int i = 0; i < n; ++i) area += Vector2::Cross(p[i], p[(i + 1) % n]);
  return area * 0.5f;
}

// Compares the turning direction at each corner and accepts either winding. Nearly straight
// corners are ignored, so extra points along an edge do no harm; a completely flat outline also
// passes and is left to the area test in AddConvex.
bool IsConvex(const std::vector<Vector2>& p) {
  const size_t n = p.size();
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = Vector2::Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
    if (std::fabs(c) < 1e-9f) continue;
    int s = c > 0.0f ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  float d1 = Vector2::Cross(b - a, p - a), d2 = Vector2::Cross(c - b, p - b), d3 = Vector2::Cross(a - c, p - c);
  // Needs a, b, c counter-clockwise. The strict comparison leaves out points on an edge or corner,
  // so a vertex that merely touches an ear does not block it.
  return d1 > 0.0f && d2 > 0.0f && d3 > 0.0f;
}

/// Ear clipping of a simple polygon (counter-clockwise) into triangles.
std::vector<std::array<Vector2, 3>> Triangulate(std::vector<Vector2> p) {
  std::vector<std::array<Vector2, 3>> out;
  // The reflex test and PointInTriangle below both assume counter-clockwise order.
  if (SignedArea(p.data(), static_cast<int>(p.size())) < 0.0f) std::reverse(p.begin(), p.end());
  int guard = 0;
  // Each pass cuts off one corner, so a simple polygon of n points ends as n - 2 triangles: an L
  // shape with 6 points gives 3 ears and the remaining triangle. The guard bounds the number of
  // passes.
  while (p.size() > 3 && guard++ < 10000) {
    const size_t n = p.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      if (Vector2::Cross(b - a, c - b) <= 0.0f) continue;  // reflex
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        empty = !PointInTriangle(p[j], a, b, c);
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest
  }
  if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
  return out;
}
}  // namespace

Collider2D::Collider2D() : id_(g_nextColliderId++) {}

Collider2D::~Collider2D() {
  // Normally OnDisable has already let go; this covers a world torn down first.
  if (live_ && world_) {
    world_->contacts().ForgetCollider(this);
    b2World& w = world_->world();
    if (b2Body* target = FixtureBody()) {
      for (b2Fixture* f : fixtures_) target->DestroyFixture(f);
    }
    // Attach sets either staticBody_ or body_, so at most one of these two lines acts.
    if (staticBody_) w.DestroyBody(staticBody_);
    if (body_) body_->RemoveAttached(this);
    world_->UnregisterCollider(slot_);
  }
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  Rebuild();
}

void Collider2D::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  Rebuild();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
  material_ = std::move(material);
  Rebuild();
}

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }

// The pose of the body is taken with scale 1, because a Box2D body has none. The scale therefore
// remains in the result and is baked into the vertices: for a collider on its body's own object
// with scale 2, local (0.5, 0.5) becomes (1, 1).
Matrix2D Collider2D::RelativeToBody() const {
  const Transform& frame = body_ ? body_->transform() : transform();
  const Vector3 p = frame.position();
  const Matrix2D bodyPose = Matrix2D::TRS({p.x, p.y}, frame.rotation(), {1.0f, 1.0f});
  return bodyPose.Inverse() * transform().localToWorldMatrix();
}

void Collider2D::Attach() {
  if (live_) return;
  world_ = &PhysicsWorld::Of(scene());
  slot_ = world_->RegisterCollider(this);
  contactLayer_ = gameObject().layer();
  live_ = true;
  // Begins at the collider's own object, so a body there wins over one on a parent. A RigidBody2D
  // whose Box2D body does not exist is passed over.
  for (Transform* t = &transform(); t; t = t->parent()) {
    RigidBody2D* rb = t->gameObject().GetComponent<RigidBody2D>();
    if (rb && rb->body()) {
      body_ = rb;
      break;
    }
  }
  if (body_) {
    body_->AddAttached(this);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    const Vector3 p = transform().position();
    def.position = {p.x, p.y};
    def.angle = transform().rotation() * Mathf::kDeg2Rad;
    staticBody_ = world_->world().CreateBody(&def);
  }
  // Marks the two cases SyncFromTransform handles: a static body of its own, or a body on another
  // object. Testing staticBody_ first keeps a null body_ from being dereferenced.
  world_->SetWatched(slot_, staticBody_ || &body_->gameObject() != &gameObject());
  CreateFixtures();
  if (body_) body_->UpdateMass();
}

void Collider2D::Detach() {
  if (!live_) return;
  // The world is told while fixtures, body and slot are still in place.
  world_->OnColliderGoing(this);
  DestroyFixtures();
  if (staticBody_) {
    world_->world().DestroyBody(staticBody_);
    staticBody_ = nullptr;
  }
  if (body_) {
    // Held in a local because body_ is cleared before the mass is updated without this collider.
    RigidBody2D* rb = body_;
    rb->RemoveAttached(this);
    body_ = nullptr;
    rb->UpdateMass();
  }
  world_->UnregisterCollider(slot_);
  slot_ = -1;
  live_ = false;
  world_->FlushImmediateEvents();
}

// Looks for the body afresh, which Rebuild does not do.
void Collider2D::Reattach() {
  Detach();
  Attach();
}

// Drops the pointers without destroying anything in Box2D. live_ and slot_ stay, but FixtureBody
// now returns null, so Rebuild creates no fixtures until Reattach finds a body.
void Collider2D::ForgetBody() {
  fixtures_.clear();
  body_ = nullptr;
}

// With live_ cleared, a later Detach or destructor does nothing and so does not touch the Box2D
// objects again.
void Collider2D::ForgetWorld() {
  fixtures_.clear();
  staticBody_ = nullptr;
  world_ = nullptr;
  slot_ = -1;
  live_ = false;
}

b2Body* Collider2D::FixtureBody() const { return body_ ? body_->body() : staticBody_; }

void Collider2D::Rebuild() {
  if (!live_) return;
  ContactRecorder& contacts = world_->contacts();
  // Both the removal and the creation of fixtures have to fall between BeginRebuild and
  // EndRebuild, so that the recorder can treat them as one change.
  contacts.BeginRebuild(this);
  DestroyFixtures();
  if (staticBody_) {
    const Vector3 p = transform().position();
    // Brought up to date first, because RelativeToBody measures against the current transform and
    // the new fixtures assume that the body is there.
    staticBody_->SetTransform({p.x, p.y}, transform().rotation() * Mathf::kDeg2Rad);
  }
  CreateFixtures();
  contacts.EndRebuild();
  if (body_) body_->UpdateMass();
  world_->FlushImmediateEvents();
}

void Collider2D::SyncLayer() {
  if (!live_) return;
  const int layer = gameObject().layer();
  // contactLayer_ holds the layer last applied, so an unchanged layer costs no refiltering.
  if (layer == contactLayer_) return;
  contactLayer_ = layer;
  Refilter();
}

void Collider2D::Refilter() {
  for (b2Fixture* f : fixtures_) f->Refilter();
}

void Collider2D::SyncFromTransform() {
  if (!live_) return;
  Transform& t = transform();
  if (!t.hasChanged) return;
  if (staticBody_) {
    const Vector3 p = t.position();
    staticBody_->SetTransform({p.x, p.y}, t.rotation() * Mathf::kDeg2Rad);
    const Vector3 s = t.lossyScale();
    t.hasChanged = false;
    // Moving or turning is covered by SetTransform alone; scale is baked into the vertices and
    // needs new fixtures.
    if (s.x != builtScale_.x || s.y != builtScale_.y) Rebuild();
  } else if (body_ && &body_->gameObject() != &gameObject()) {
    t.hasChanged = false;
    // The relative pose is recomputed from world poses, so a body that merely moved
    // gives one a rounding step away: only a real change rebuilds.
    const Matrix2D rel = RelativeToBody();
    const Matrix2D& b = builtRelative_;
    auto near = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    constexpr float kLinear = 1e-5f;                                          // of the matrix part (rotation and scale)
    // The tolerance grows with the distance from the body, as rounding does: at an offset of (9,
    // 0) it is 1e-5 * (1 + 9) = 1e-4.
    const float offset = 1e-5f * (1.0f + std::fabs(b.tx) + std::fabs(b.ty));  // world units
    if (!near(rel.a, b.a, kLinear) || !near(rel.b, b.b, kLinear) || !near(rel.c, b.c, kLinear) ||
        !near(rel.d, b.d, kLinear) || !near(rel.tx, b.tx, offset) || !near(rel.ty, b.ty, offset)) {
      Rebuild();
      body_->UpdateMass();
    }
  }
}

void Collider2D::DestroyFixtures() {
  if (b2Body* target = FixtureBody()) {
    for (b2Fixture* f : fixtures_) target->DestroyFixture(f);
  }
  // Also cleared when there is no body, since the pointers are of no use then.
  fixtures_.clear();
}

void Collider2D::CreateFixtures() {
  b2Body* target = FixtureBody();
  if (!target) return;
  b2FixtureDef def;
  def.friction = material_ ? material_->friction() : 0.4f;
  def.restitution = material_ ? material_->bounciness() : 0.0f;
  def.density = 1.0f;  // the body's mass is set directly; density only spreads it
  def.isSensor = isTrigger_;
  // Shifted by one so that slot 0 differs from a fixture without user data; IsTouching passes the
  // value to ColliderAt in this form.
  def.userData.pointer = static_cast<uintptr_t>(slot_ + 1);

  const Matrix2D toBody = RelativeToBody();
  const Vector3 s = transform().lossyScale();
  // A Box2D circle cannot be stretched, so radii use the larger absolute axis: a scale of (2, -3)
  // gives 3. Vertices go through the full matrix instead.
  ShapeBuilder builder(*this, *target, def, toBody, std::max(std::fabs(s.x), std::fabs(s.y)));
  BuildShapes(builder);
  halfThickness_ = builder.halfThickness();
  // The pose and scale that SyncFromTransform later compares against.
  builtRelative_ = toBody;
  builtScale_ = {s.x, s.y};
}

Rect Collider2D::bounds() const {
  if (fixtures_.empty()) return {};
  b2AABB box = fixtures_[0]->GetAABB(0);
  for (size_t i = 1; i < fixtures_.size(); ++i) box.Combine(fixtures_[i]->GetAABB(0));
  // Proxies are fattened; the exact box comes from the shapes.
  const b2Transform& xf = fixtures_[0]->GetBody()->GetTransform();
  fixtures_[0]->GetShape()->ComputeAABB(&box, xf, 0);
  // One transform serves all fixtures because they sit on the same body, and child 0 suffices
  // because circles, polygons and edges have just one.
  for (size_t i = 1; i < fixtures_.size(); ++i) {
    b2AABB other;
    fixtures_[i]->GetShape()->ComputeAABB(&other, xf, 0);
    box.Combine(other);
  }
  return Rect::MinMax({box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y});
}

bool Collider2D::OverlapPoint(Vector2 p) const {
  for (b2Fixture* f : fixtures_) {
    if (f->TestPoint(B(p))) return true;
  }
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  const b2Body* target = FixtureBody();
  if (!target || !world_) return false;
  // The list belongs to the whole body, so it also holds contacts of other colliders attached
  // there. The pair is tested both ways round, as either one may be fixture A.
  for (const b2ContactEdge* ce = target->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* a = world_->ColliderAt(c->GetFixtureA()->GetUserData().pointer);
    const Collider2D* b = world_->ColliderAt(c->GetFixtureB()->GetUserData().pointer);
    if ((a == this && b == &other) || (a == &other && b == this)) return true;
  }
  return false;
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const {
  const b2Body* target = FixtureBody();
  if (!target || !world_) return false;
  for (const b2ContactEdge* ce = target->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* a = world_->ColliderAt(c->GetFixtureA()->GetUserData().pointer);
    const Collider2D* b = world_->ColliderAt(c->GetFixtureB()->GetUserData().pointer);
    // Null when the contact belongs to another collider on the same body. For layer 3, the test
    // below looks at the mask bit of value 8.
    const Collider2D* other = a == this ? b : (b == this ? a : nullptr);
    if (other && ((layerMask >> other->gameObject().layer()) & 1u)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- shape builder

Collider2D::ShapeBuilder::ShapeBuilder(Collider2D& owner, b2Body& body, const b2FixtureDef& def, const Matrix2D& toBody,
                                       float radiusScale)
    : owner_(owner),
      body_(body),
      def_(def),
      toBody_(toBody),
      radiusScale_(radiusScale),
      minHalfThickness_(std::numeric_limits<float>::max()) {}

// The offset is added before the matrix, so it turns and scales with the object: (1, 0) under
// scale 2 lies 2 units out.
Vector2 Collider2D::ShapeBuilder::ToBody(Vector2 local) const { return toBody_.MultiplyPoint(local + owner_.offset_); }

void Collider2D::ShapeBuilder::Note(float halfThickness) {
  minHalfThickness_ = std::min(minHalfThickness_, halfThickness);
  any_ = true;
}

// Without a shape the minimum is still the largest float, so 0 is returned instead.
float Collider2D::ShapeBuilder::halfThickness() const { return any_ ? minHalfThickness_ : 0.0f; }

void Collider2D::ShapeBuilder::Add(const b2FixtureDef& def) { owner_.fixtures_.push_back(body_.CreateFixture(&def)); }

void Collider2D::ShapeBuilder::AddCircle(Vector2 center, float radius) {
  const float r = radius * radiusScale_;
  // Written as a negation so that NaN is rejected along with zero and negative radii.
  if (!(r > 0.0f)) return;
  b2CircleShape shape;
  shape.m_p = B(ToBody(center));
  shape.m_radius = r;
  b2FixtureDef def = def_;
  def.shape = &shape;
  Add(def);
  Note(r);
}

void Collider2D::ShapeBuilder::AddConvex(const Vector2* p, int count) {
  // The upper limit is also the size of the array v.
  if (count < 3 || count > b2_maxPolygonVertices) return;
  if (std::fabs(SignedArea(p, count)) < 1e-6f) return;  // Box2D would replace it with a 2 x 2 box
  b2Vec2 v[b2_maxPolygonVertices];
  Vector2 centroid{};
  for (int i = 0; i < count; ++i) {
    v[i] = B(p[i]);
    centroid += p[i];
  }
  centroid /= static_cast<float>(count);
  b2PolygonShape shape;
  shape.Set(v, count);
  b2FixtureDef def = def_;
  def.shape = &shape;
  Add(def);
  float inradius = std::numeric_limits<float>::max();
  // Notes the smallest distance from the centre to an edge line, 0.5 for a 2 x 1 box. It reads the
  // shape's own vertices because Set may merge or reorder the points it was given.
  for (int i = 0; i < shape.m_count; ++i) {
    const b2Vec2 d = B(centroid) - shape.m_vertices[i];
    inradius = std::min(inradius, std::fabs(b2Dot(shape.m_normals[i], d)));
  }
  Note(inradius);
}

void Collider2D::ShapeBuilder::AddPolygon(const std::vector<Vector2>& points) {
  if (points.size() < 3) return;
  std::vector<Vector2> p;
  p.reserve(points.size());
  // Converted before the convexity test, so the decision is made on the final geometry. A
  // mirroring scale reverses the winding, which IsConvex and Triangulate both accept.
  for (Vector2 q : points) p.push_back(ToBody(q));
  if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvex(p)) {
    AddConvex(p.data(), static_cast<int>(p.size()));
    return;
  }
  // Concave outlines and those with too many corners become one fixture per triangle; AddConvex
  // drops slivers with almost no area.
  for (const auto& tri : Triangulate(p)) AddConvex(tri.data(), 3);
}

void Collider2D::ShapeBuilder::AddSegment(Vector2 a, Vector2 b) {
  const Vector2 pa = ToBody(a), pb = ToBody(b);
  // An edge this short has no dependable direction; comparing squares avoids the root.
  if ((pb - pa).SqrMagnitude() < b2_linearSlop * b2_linearSlop) return;
  b2EdgeShape shape;
  shape.SetTwoSided(B(pa), B(pb));
  b2FixtureDef def = def_;
  def.shape = &shape;
  Add(def);
  // An edge has no thickness of its own, so Box2D's polygon skin stands in for it.
  Note(b2_polygonRadius);
}

void Collider2D::ShapeBuilder::AddRoundedSegment(Vector2 a, Vector2 b, float radius, bool capA, bool capB) {
  const float r = radius * radiusScale_;
  if (!(r > 0.0f)) {
    AddSegment(a, b);
    return;
  }
  const Vector2 pa = ToBody(a), pb = ToBody(b);
  const Vector2 d = pb - pa;
  const float length = d.Magnitude();
  // When the ends nearly coincide, only the caps remain. SetAsBox takes half extents: from (0,0)
  // to (4,0) with radius 0.5 the box is 2 by 0.5 around (2,0), and both caps bring the total
  // length to 5.
  if (length > b2_linearSlop) {
    b2PolygonShape box;
    box.SetAsBox(length * 0.5f, r, B((pa + pb) * 0.5f), std::atan2(d.y, d.x));
    b2FixtureDef def = def_;
    def.shape = &box;
    Add(def);
  }
  // Joint and end circles are given in body space already: bypass ToBody.
  auto circle = [&](Vector2 c) {
    b2CircleShape shape;
    shape.m_p = B(c);
    shape.m_radius = r;
    b2FixtureDef def = def_;
    def.shape = &shape;
    Add(def);
  };
  if (capA) circle(pa);
  if (capB) circle(pb);
  Note(r);
}

}  // namespace engine
