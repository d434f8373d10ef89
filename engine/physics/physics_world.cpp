#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>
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
uint64_t PairKey(int slotA, int slotB) {
  auto lo = static_cast<uint64_t>(static_cast<uint32_t>(std::min(slotA, slotB)));
  auto hi = static_cast<uint64_t>(static_cast<uint32_t>(std::max(slotA, slotB)));
  return (lo << 32) | hi;
}
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 B(Vector2 v) { return {v.x, v.y}; }

uint32_t EnterBit(bool sensor) { return sensor ? Component::kCallbackTriggerEnter : Component::kCallbackCollisionEnter; }
uint32_t StayBit(bool sensor) { return sensor ? Component::kCallbackTriggerStay : Component::kCallbackCollisionStay; }
uint32_t ExitBit(bool sensor) { return sensor ? Component::kCallbackTriggerExit : Component::kCallbackCollisionExit; }
constexpr float kMaxCastDistance = 1.0e4f;  // world units; an "infinite" cast stops here
}  // namespace

// Records only; never touches the scene (it runs inside the Box2D step).
class PhysicsWorld::Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& w) : w_(w) {}
  void BeginContact(b2Contact* contact) override { w_.OnBegin(contact); }
  void EndContact(b2Contact* contact) override { w_.OnEnd(contact); }

 private:
  PhysicsWorld& w_;
};

// The layer collision matrix, from the layers colliders cached at their last sync.
class PhysicsWorld::Filterer final : public b2ContactFilter {
 public:
  explicit Filterer(PhysicsWorld& w) : w_(w) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = w_.ColliderAt(a->GetUserData().pointer);
    Collider2D* cb = w_.ColliderAt(b->GetUserData().pointer);
    if (!ca || !cb) return false;
    return w_.settings_.LayersCollide(ca->layer_, cb->layer_);
  }

 private:
  PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings)
    : scene_(&scene), settings_(settings) {
  world_ = std::make_unique<b2World>(B(settings_.gravity));
  listener_ = std::make_unique<Listener>(*this);
  filterer_ = std::make_unique<Filterer>(*this);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filterer_.get());
  world_->SetContinuousPhysics(false);
}

namespace {
// The world Of() answered last: queries ask for it once per drop per step.
Scene* g_lastScene = nullptr;
PhysicsWorld* g_lastWorld = nullptr;
}  // namespace

PhysicsWorld::~PhysicsWorld() {
  if (g_lastWorld == this) {
    g_lastWorld = nullptr;
    g_lastScene = nullptr;
  }
  // Components that still hold bodies forget them; the b2World frees the memory.
  clearing_ = true;
  for (const Slot& slot : slots_) {
    Collider2D* c = slot.collider;
    if (!c) continue;
    c->fixtures_.clear();
    c->staticBody_ = nullptr;
    c->world_ = nullptr;
    c->slot_ = -1;
    c->live_ = false;
  }
  for (RigidBody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    rb->index_ = -1;
    rb->inAttention_ = false;
  }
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

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  settings_.SetLayersCollide(a, b, collide);
  for (const Slot& slot : slots_) {
    if (!slot.collider) continue;
    for (b2Fixture* f : slot.collider->fixtures_) f->Refilter();
  }
}

void PhysicsWorld::OnSceneClear() {
  // Objects are about to be destroyed wholesale: nobody should hear exits.
  clearing_ = true;
  events_.clear();
  immediate_.clear();
}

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

void PhysicsWorld::UnregisterCollider(int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  slots_[static_cast<size_t>(slot)] = Slot{};
  freeSlots_.push_back(slot);
}

void PhysicsWorld::SetWatched(int slot, bool watched) {
  if (slot >= 0 && slot < static_cast<int>(slots_.size())) slots_[static_cast<size_t>(slot)].watched = watched;
}

Collider2D* PhysicsWorld::ColliderAt(uintptr_t userData) const {
  if (userData == 0 || userData > slots_.size()) return nullptr;
  return slots_[userData - 1].collider;
}

void PhysicsWorld::RefreshQueryLayers() {
  if (GameObject::layerChanges() == queryLayersSeen_) return;
  queryLayersSeen_ = GameObject::layerChanges();
  for (Slot& slot : slots_) {
    if (slot.collider) slot.layer = slot.collider->gameObject().layer();
  }
}

uint32_t PhysicsWorld::NextQueryStamp() {
  RefreshQueryLayers();
  if (++queryStamp_ == 0) {  // wrapped: no slot may keep a stamp that looks current
    for (Slot& slot : slots_) slot.stamp = 0;
    queryStamp_ = 1;
  }
  return queryStamp_;
}

PhysicsWorld::Slot* PhysicsWorld::Admit(b2Fixture* f, Filter filter) {
  const uintptr_t id = f->GetUserData().pointer;
  if (id == 0 || id > slots_.size()) return nullptr;
  Slot* slot = &slots_[id - 1];
  if (!slot->collider || ((filter.layerMask >> slot->layer) & 1u) == 0) return nullptr;
  if (f->IsSensor() && !filter.hitTriggers) return nullptr;
  return slot;
}

void PhysicsWorld::RegisterBody(RigidBody2D* body) {
  body->index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(body);
  NoteAttention(body);
}

void PhysicsWorld::NoteAttention(RigidBody2D* body) {
  if (body->inAttention_ || body->index_ < 0 || !body->NeedsAttention()) return;
  body->inAttention_ = true;
  attention_.push_back(body);
}

void PhysicsWorld::PruneAttention() {
  std::erase_if(attention_, [](RigidBody2D* rb) {
    if (rb->NeedsAttention()) return false;
    rb->inAttention_ = false;
    return true;
  });
}

void PhysicsWorld::UnregisterBody(RigidBody2D* body) {
  int i = body->index_;
  if (i < 0 || i >= static_cast<int>(bodies_.size())) return;
  bodies_[static_cast<size_t>(i)] = bodies_.back();
  bodies_[static_cast<size_t>(i)]->index_ = i;
  bodies_.pop_back();
  body->index_ = -1;
  if (body->inAttention_) {
    std::erase(attention_, body);
    body->inAttention_ = false;
  }
}

uint32_t PhysicsWorld::InterestOf(const Collider2D& c) const {
  uint32_t mask = 0;
  const GameObject& go = c.gameObject();
  for (const auto& comp : go.components()) mask |= comp->callbackMask();
  if (c.body_ && &c.body_->gameObject() != &go) {
    for (const auto& comp : c.body_->gameObject().components()) mask |= comp->callbackMask();
  }
  return mask;
}

// ---------------------------------------------------------------- recording

void PhysicsWorld::Capture(b2Contact* contact, bool flip, Event& e) const {
  const b2Manifold* m = contact->GetManifold();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  b2Body* bodyA = contact->GetFixtureA()->GetBody();
  b2Body* bodyB = contact->GetFixtureB()->GetBody();
  if (flip) std::swap(bodyA, bodyB);
  Vector2 n = V(wm.normal);
  if (flip) n = -n;
  for (int i = 0; i < m->pointCount && e.pointCount < Collision2D::kMaxContacts; ++i) {
    RawPoint& p = e.points[static_cast<size_t>(e.pointCount++)];
    p.point = V(wm.points[i]);
    p.normal = n;
    p.separation = wm.separations[i];
    p.normalImpulse = m->points[i].normalImpulse;
    p.tangentImpulse = m->points[i].tangentImpulse;
    p.velocityA = V(bodyA->GetLinearVelocityFromWorldPoint(wm.points[i]));
    p.velocityB = V(bodyB->GetLinearVelocityFromWorldPoint(wm.points[i]));
  }
  e.bodyVelocityA = V(bodyA->GetLinearVelocity());
  e.bodyVelocityB = V(bodyB->GetLinearVelocity());
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderAt(fa->GetUserData().pointer);
  Collider2D* b = ColliderAt(fb->GetUserData().pointer);
  if (!a || !b || clearing_) return;
  const bool sensor = fa->IsSensor() || fb->IsSensor();
  const uint32_t interest = InterestOf(*a) | InterestOf(*b);
  if ((interest & (EnterBit(sensor) | StayBit(sensor) | ExitBit(sensor))) == 0) return;

  const uint64_t key = PairKey(a->slot_, b->slot_);
  auto it = pairIndex_.find(key);
  Pair* pair;
  if (it == pairIndex_.end()) {
    Collider2D* first = a->slot_ < b->slot_ ? a : b;
    Collider2D* second = first == a ? b : a;
    pairIndex_.emplace(key, pairs_.size());
    pairs_.push_back(Pair{key, first, second, sensor, (interest & StayBit(sensor)) != 0, stepCount_, {}});
    pair = &pairs_.back();
  } else {
    pair = &pairs_[it->second];
  }
  pair->contacts.push_back(contact);
  if (pair->contacts.size() != 1 || (interest & EnterBit(sensor)) == 0) return;
  pair->enteredStep = stepCount_;
  Event& e = events_.emplace_back();
  e.kind = sensor ? EventKind::TriggerEnter : EventKind::CollisionEnter;
  e.pairKey = key;
  e.a = pair->a;
  e.b = pair->b;
  if (!sensor) Capture(contact, pair->a != a, e);
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
  if (pairs_.empty()) return;  // nobody listens to any pair
  Collider2D* a = ColliderAt(contact->GetFixtureA()->GetUserData().pointer);
  Collider2D* b = ColliderAt(contact->GetFixtureB()->GetUserData().pointer);
  if (!a || !b) return;
  const uint64_t key = PairKey(a->slot_, b->slot_);
  auto it = pairIndex_.find(key);
  if (it == pairIndex_.end()) return;
  const size_t index = it->second;
  Pair& pair = pairs_[index];
  std::erase(pair.contacts, contact);
  if (!pair.contacts.empty()) return;

  if (!clearing_ && ((InterestOf(*a) | InterestOf(*b)) & ExitBit(pair.sensor))) {
    std::vector<Event>& target = stepping_ ? events_ : immediate_;
    Event& e = target.emplace_back();
    e.kind = pair.sensor ? EventKind::TriggerExit : EventKind::CollisionExit;
    e.pairKey = key;
    e.a = pair.a;
    e.b = pair.b;
    // A pair whose enter lapsed (its collider went before delivery) ends silently.
    if (!stepping_ && std::find(lapsedKeys_.begin(), lapsedKeys_.end(), key) != lapsedKeys_.end()) {
      e.cancelled = true;
    }
  }
  pairIndex_.erase(it);
  if (index + 1 != pairs_.size()) {
    pairs_[index] = std::move(pairs_.back());
    pairIndex_[pairs_[index].key] = index;
  }
  pairs_.pop_back();
}

void PhysicsWorld::CollectStays() {
  for (const Pair& pair : pairs_) {
    if (!pair.wantsStay || pair.enteredStep == stepCount_) continue;
    Event& e = events_.emplace_back();
    e.kind = pair.sensor ? EventKind::TriggerStay : EventKind::CollisionStay;
    e.pairKey = pair.key;
    e.a = pair.a;
    e.b = pair.b;
    if (pair.sensor) continue;
    for (b2Contact* c : pair.contacts) {
      Collider2D* ca = ColliderAt(c->GetFixtureA()->GetUserData().pointer);
      Capture(c, ca != pair.a, e);
    }
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::SyncTransformsToBodies() {
  for (size_t i = 0; i < bodies_.size(); ++i) {  // by index: a rebuild may run handlers
    RigidBody2D* rb = bodies_[i];
    b2Body* body = rb->body_;
    if (!body) continue;
    Transform& t = rb->transform();
    if (t.hasChanged) {
      const Vector3 p = t.position();
      const float angle = t.rotation() * Mathf::kDeg2Rad;
      const b2Vec2& bp = body->GetPosition();
      if (bp.x != p.x || bp.y != p.y || body->GetAngle() != angle) body->SetTransform({p.x, p.y}, angle);
      const Vector3 s = t.lossyScale();
      t.hasChanged = false;
      if (s.x != rb->builtScale_.x || s.y != rb->builtScale_.y) {
        rb->builtScale_ = {s.x, s.y};
        auto attached = rb->colliders_;
        for (Collider2D* c : attached) c->Rebuild();
        rb->UpdateMass();
      }
    }
  }
  for (RigidBody2D* rb : attention_) {
    if (rb->interpolation_ == RigidbodyInterpolation2D::Interpolate && rb->body_) {
      rb->previousPosition_ = V(rb->body_->GetPosition());
      rb->previousAngle_ = rb->body_->GetAngle();
    }
  }
  // Layers are re-read only when some object's layer changed; transforms only of
  // colliders that do not simply ride on their own object's body.
  const bool layersMoved = GameObject::layerChanges() != contactLayersSeen_;
  contactLayersSeen_ = GameObject::layerChanges();
  for (size_t i = 0; i < slots_.size(); ++i) {  // by index: a rebuild may register colliders
    if (!slots_[i].collider || (!layersMoved && !slots_[i].watched)) continue;
    Collider2D* c = slots_[i].collider;
    if (!c->live_) continue;
    const int layer = c->gameObject().layer();
    if (layer != c->layer_) {
      c->layer_ = layer;
      for (b2Fixture* f : c->fixtures_) f->Refilter();
    }
    if (!slots_[i].watched) continue;
    Transform& t = c->transform();
    if (!t.hasChanged) continue;
    if (c->staticBody_) {
      const Vector3 p = t.position();
      c->staticBody_->SetTransform({p.x, p.y}, t.rotation() * Mathf::kDeg2Rad);
      const Vector3 s = t.lossyScale();
      t.hasChanged = false;
      if (s.x != c->builtScale_.x || s.y != c->builtScale_.y) c->Rebuild();
    } else if (c->body_ && &c->body_->gameObject() != &c->gameObject()) {
      t.hasChanged = false;
      const Matrix2D rel = c->RelativeToBody();
      const Matrix2D& b = c->builtRelative_;
      if (rel.a != b.a || rel.b != b.b || rel.c != b.c || rel.d != b.d || rel.tx != b.tx || rel.ty != b.ty) {
        c->Rebuild();
        c->body_->UpdateMass();
      }
    }
  }
}

bool PhysicsWorld::NeedsContinuous(float dt) const {
  const float g = V(world_->GetGravity()).Magnitude();
  for (const RigidBody2D* rb : attention_) {
    if (rb->detection_ != CollisionDetectionMode2D::Continuous || !rb->body_) continue;
    const b2Body* b = rb->body_;
    if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
    const float speed = b->GetLinearVelocity().Length() + g * std::fabs(b->GetGravityScale()) * dt;
    const float thin = rb->ThinnestHalfThickness();
    if (speed * dt > settings_.continuousThreshold * thin) return true;
  }
  return false;
}

namespace {
// Velocity a dynamic body will integrate its position with this step, before
// contacts act (Box2D adds gravity, then damps).
b2Vec2 PredictedVelocity(const b2Body* b, const b2Vec2& gravity, float dt) {
  if (b->GetType() != b2_dynamicBody) return b->GetLinearVelocity();
  const b2Vec2 v = b->GetLinearVelocity() + (dt * b->GetGravityScale()) * gravity;
  return (1.0f / (1.0f + dt * b->GetLinearDamping())) * v;
}
b2Sweep SweepOf(const b2Body* b, const b2Vec2& velocity, float dt) {
  b2Sweep s;
  s.localCenter = b->GetLocalCenter();
  s.c0 = b->GetWorldCenter();
  s.c = s.c0 + dt * velocity;
  s.a0 = b->GetAngle();
  s.a = s.a0 + dt * b->GetAngularVelocity();
  s.alpha0 = 0.0f;
  return s;
}
}  // namespace

void PhysicsWorld::HoldBackApproaching(float dt) {
  heldBack_.clear();
  const b2Vec2 g = world_->GetGravity();
  for (const RigidBody2D* rb : attention_) {
    if (rb->detection_ != CollisionDetectionMode2D::Continuous || !rb->body_) continue;
    const b2Body* self = rb->body_;
    const b2Vec2 selfVelocity = PredictedVelocity(self, g, dt);
    const float selfThin = rb->ThinnestHalfThickness();
    // The contact list holds every body whose broad-phase box overlaps ours; a fast
    // mover's box reaches several steps ahead, so nothing fast enough to pass
    // through in one step is missing from it.
    for (const b2ContactEdge* ce = self->GetContactList(); ce; ce = ce->next) {
      b2Body* other = ce->other;
      if (other->GetType() != b2_dynamicBody || other->IsBullet() || !other->IsAwake()) continue;
      b2Contact* contact = ce->contact;
      b2Fixture* fa = contact->GetFixtureA();
      b2Fixture* fb = contact->GetFixtureB();
      if (fa->IsSensor() || fb->IsSensor()) continue;
      const bool selfIsA = fa->GetBody() == self;
      b2Fixture* mine = selfIsA ? fa : fb;
      b2Fixture* theirs = selfIsA ? fb : fa;
      const b2Vec2 relative = PredictedVelocity(other, g, dt) - selfVelocity;
      const float travel = relative.Length() * dt;
      const Collider2D* theirCollider = ColliderAt(theirs->GetUserData().pointer);
      const float otherThin = theirCollider && theirCollider->halfThickness() > 0.0f ? theirCollider->halfThickness()
                                                                                      : selfThin;
      const float allowed = settings_.continuousThreshold * std::min(selfThin, otherThin);
      if (travel <= allowed) continue;
      b2TOIInput in;
      in.proxyA.Set(mine->GetShape(), selfIsA ? contact->GetChildIndexA() : contact->GetChildIndexB());
      in.proxyB.Set(theirs->GetShape(), selfIsA ? contact->GetChildIndexB() : contact->GetChildIndexA());
      in.sweepA = SweepOf(self, selfVelocity, dt);
      in.sweepB = SweepOf(other, PredictedVelocity(other, g, dt), dt);
      in.tMax = 1.0f;
      b2TOIOutput out;
      b2TimeOfImpact(&out, &in);
      // Touching at the start is the ordinary contact solver's case; a shallow
      // overlap at the end of the step it resolves as well.
      if (out.state != b2TOIOutput::e_touching || out.t <= 0.0f) continue;
      if ((1.0f - out.t) * travel <= allowed) continue;
      auto held = std::find_if(heldBack_.begin(), heldBack_.end(), [&](const HeldBack& h) { return h.body == other; });
      if (held == heldBack_.end()) {
        heldBack_.push_back({other, out.t, V(relative), {}});
      } else if (out.t < held->t) {
        *held = {other, out.t, V(relative), {}};
      }
    }
  }
  // Each body stops at its first touch for this step; the part of its velocity
  // taken away comes back after the step, when the contact solver meets it.
  for (HeldBack& h : heldBack_) {
    h.removed = (1.0f - h.t) * h.relative;
    const float undamp = 1.0f + dt * h.body->GetLinearDamping();
    h.body->SetLinearVelocity(h.body->GetLinearVelocity() - undamp * B(h.removed));
  }
  heldBackCount_ += static_cast<int64_t>(heldBack_.size());
}

void PhysicsWorld::ReleaseHeldBack() {
  for (const HeldBack& h : heldBack_) h.body->SetLinearVelocity(h.body->GetLinearVelocity() + B(h.removed));
  heldBack_.clear();
}

void PhysicsWorld::ApplyMoves(float dt) {
  const b2Vec2 g = world_->GetGravity();
  for (RigidBody2D* rb : attention_) {
    if ((!rb->hasMove_ && !rb->hasMoveRotation_) || !rb->body_) continue;
    b2Body* b = rb->body_;
    rb->savedVelocity_ = V(b->GetLinearVelocity());
    rb->savedAngular_ = b->GetAngularVelocity();
    rb->restoreAfterStep_ = true;
    const bool dynamic = b->GetType() == b2_dynamicBody;
    if (rb->hasMove_) {
      b2Vec2 v = (1.0f / dt) * (B(rb->moveTarget_) - b->GetPosition());
      if (dynamic) {
        // Undo what the integrator adds, so the body lands on the target when free.
        v *= 1.0f + dt * b->GetLinearDamping();
        v -= dt * b->GetGravityScale() * g;
      }
      b->SetLinearVelocity(v);
    }
    if (rb->hasMoveRotation_) {
      float w = (rb->moveRotationTarget_ * Mathf::kDeg2Rad - b->GetAngle()) / dt;
      if (dynamic) w *= 1.0f + dt * b->GetAngularDamping();
      b->SetAngularVelocity(w);
    }
    b->SetAwake(true);
    rb->hasMove_ = false;
    rb->hasMoveRotation_ = false;
  }
}

void PhysicsWorld::RestoreAfterMoves() {
  for (RigidBody2D* rb : attention_) {
    if (!rb->restoreAfterStep_ || !rb->body_) continue;
    rb->restoreAfterStep_ = false;
    rb->body_->SetLinearVelocity(B(rb->savedVelocity_));
    rb->body_->SetAngularVelocity(rb->savedAngular_);
  }
}

void PhysicsWorld::WriteBackPoses() {
  for (RigidBody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    const b2Vec2& p = b->GetPosition();
    // Both read before either is set: a set invalidates the cached world pose.
    const Vector3 current = t.position();
    const float currentDegrees = t.rotation();
    const float degrees = b->GetAngle() * Mathf::kRad2Deg;
    if (current.x != p.x || current.y != p.y) t.SetPosition({p.x, p.y, current.z});
    if (currentDegrees != degrees) t.SetRotation(degrees);
    t.hasChanged = false;
  }
}

void PhysicsWorld::OnFixedStep(float dt) {
  if (dt <= 0.0f) return;
  clearing_ = false;
  SyncTransformsToBodies();
  ApplyMoves(dt);
  HoldBackApproaching(dt);
  lastStepContinuous_ = NeedsContinuous(dt);
  world_->SetContinuousPhysics(lastStepContinuous_);
  ++stepCount_;
  stepping_ = true;
  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  stepping_ = false;
  ReleaseHeldBack();
  RestoreAfterMoves();
  PruneAttention();
  WriteBackPoses();
  CollectStays();
  Dispatch(events_, eventCursor_);
  events_.clear();
  eventCursor_ = 0;
}

void PhysicsWorld::OnAfterUpdate() {
  const float step = Time::fixedDeltaTime();
  if (step <= 0.0f) return;
  const float alpha = Mathf::Clamp01(static_cast<float>((Time::time() - Time::fixedTime()) / step));
  for (RigidBody2D* rb : attention_) {
    if (rb->interpolation_ != RigidbodyInterpolation2D::Interpolate || !rb->body_) continue;
    Transform& t = rb->transform();
    if (t.hasChanged) continue;  // moved by a script since the step: the script wins
    const b2Body* b = rb->body_;
    const Vector2 p = Vector2::LerpUnclamped(rb->previousPosition_, V(b->GetPosition()), alpha);
    const float a = rb->previousAngle_ + (b->GetAngle() - rb->previousAngle_) * alpha;
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(a * Mathf::kRad2Deg);
    t.hasChanged = false;
  }
}

// ---------------------------------------------------------------- dispatch

void PhysicsWorld::FlushImmediateEvents() {
  if (flushingImmediate_) return;  // the outer flush picks up what nested calls add
  flushingImmediate_ = true;
  for (size_t i = 0; i < immediate_.size(); ++i) {
    if (immediate_[i].cancelled) continue;
    Event e = immediate_[i];
    DispatchOne(e);
  }
  immediate_.clear();
  flushingImmediate_ = false;
}

void PhysicsWorld::OnColliderGoing(Collider2D* going) {
  if (!dispatching_) return;
  // Events of this step not yet delivered that involve the collider: a pair whose
  // enter is among them lapses entirely (its exit too); otherwise stays lapse and
  // exits are delivered now, while the collider still exists.
  auto involves = [going](const Event& e) { return e.a.Get() == going || e.b.Get() == going; };
  for (size_t i = eventCursor_ + 1; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.cancelled || !involves(e)) continue;
    if (e.kind == EventKind::CollisionEnter || e.kind == EventKind::TriggerEnter) lapsedKeys_.push_back(e.pairKey);
  }
  for (size_t i = eventCursor_ + 1; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.cancelled || !involves(e)) continue;
    const bool lapsed = std::find(lapsedKeys_.begin(), lapsedKeys_.end(), e.pairKey) != lapsedKeys_.end();
    if (!lapsed && (e.kind == EventKind::CollisionExit || e.kind == EventKind::TriggerExit)) immediate_.push_back(e);
    e.cancelled = true;
  }
}

void PhysicsWorld::Dispatch(std::vector<Event>& events, size_t& cursor) {
  if (events.empty()) return;
  dispatching_ = true;
  for (cursor = 0; cursor < events.size(); ++cursor) {
    if (events[cursor].cancelled) continue;
    Event e = events[cursor];
    DispatchOne(e);
  }
  dispatching_ = false;
  lapsedKeys_.clear();
}

void PhysicsWorld::FillCollision(const Event& e, bool sideA, Collision2D& out) const {
  Collider2D* self = sideA ? e.a.Get() : e.b.Get();
  Collider2D* other = sideA ? e.b.Get() : e.a.Get();
  out.collider_ = other;
  out.otherCollider_ = self;
  out.rigidbody_ = other->body_;
  out.otherRigidbody_ = self->body_;
  out.relativeVelocity_ = sideA ? e.bodyVelocityB - e.bodyVelocityA : e.bodyVelocityA - e.bodyVelocityB;
  out.contactCount_ = e.pointCount;
  for (int i = 0; i < e.pointCount; ++i) {
    const RawPoint& p = e.points[static_cast<size_t>(i)];
    ContactPoint2D& c = out.contacts_[static_cast<size_t>(i)];
    c.point = p.point;
    // p.normal runs from a towards b; each side sees it pointing at itself.
    c.normal = sideA ? -p.normal : p.normal;
    c.separation = p.separation;
    c.normalImpulse = p.normalImpulse;
    c.tangentImpulse = p.tangentImpulse;
    c.relativeVelocity = sideA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.collider = other;
    c.otherCollider = self;
    c.rigidbody = other->body_;
    c.otherRigidbody = self->body_;
  }
}

void PhysicsWorld::DeliverTo(GameObject& go, const Event& e, bool sideA, Collision2D* collision,
                             Collider2D& otherCollider) {
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  uint32_t bit = 0;
  switch (e.kind) {
    case EventKind::CollisionEnter: bit = Component::kCallbackCollisionEnter; break;
    case EventKind::CollisionStay: bit = Component::kCallbackCollisionStay; break;
    case EventKind::CollisionExit: bit = Component::kCallbackCollisionExit; break;
    case EventKind::TriggerEnter: bit = Component::kCallbackTriggerEnter; break;
    case EventKind::TriggerStay: bit = Component::kCallbackTriggerStay; break;
    case EventKind::TriggerExit: bit = Component::kCallbackTriggerExit; break;
  }
  // Handlers may add or destroy components: take the receivers first, call them
  // while they, the object and both colliders are alive.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : go.components()) {
    if (c->callbackMask() & bit) receivers.emplace_back(c.get());
  }
  Ref<GameObject> self(&go);
  for (auto& ref : receivers) {
    Component* c = ref.Get();
    if (!c || !self || !go.activeInHierarchy() || !e.a || !e.b) continue;
    (void)sideA;
    switch (e.kind) {
      case EventKind::CollisionEnter: c->OnCollisionEnter2D(*collision); break;
      case EventKind::CollisionStay: c->OnCollisionStay2D(*collision); break;
      case EventKind::CollisionExit: c->OnCollisionExit2D(*collision); break;
      case EventKind::TriggerEnter: c->OnTriggerEnter2D(otherCollider); break;
      case EventKind::TriggerStay: c->OnTriggerStay2D(otherCollider); break;
      case EventKind::TriggerExit: c->OnTriggerExit2D(otherCollider); break;
    }
  }
}

void PhysicsWorld::DispatchOne(const Event& e) {
  for (int side = 0; side < 2; ++side) {
    Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
    Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
    if (!self || !other) return;
    Collision2D collision;
    const bool isCollision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay ||
                             e.kind == EventKind::CollisionExit;
    if (isCollision) FillCollision(e, side == 0, collision);
    GameObject& own = self->gameObject();
    Ref<GameObject> bodyObject = self->body_ && &self->body_->gameObject() != &own ? &self->body_->gameObject() : nullptr;
    DeliverTo(own, e, side == 0, &collision, *other);
    if (GameObject* bo = bodyObject.Get()) {
      if (e.a && e.b) DeliverTo(*bo, e, side == 0, &collision, *other);
    }
  }
}

// ---------------------------------------------------------------- queries

PhysicsWorld::Filter PhysicsWorld::MakeFilter(uint32_t layerMask, QueryTriggerInteraction2D t) const {
  bool triggers = t == QueryTriggerInteraction2D::Collide ||
                  (t == QueryTriggerInteraction2D::UseGlobal && settings_.queriesHitTriggers);
  return {layerMask, triggers};
}

namespace {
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
  const b2Vec2 c = b2MulT(xf, center);
  const float reach = radius + polygon.m_radius;
  float separation = -b2_maxFloat;
  int face = 0;
  for (int i = 0; i < polygon.m_count; ++i) {
    const float s = b2Dot(polygon.m_normals[i], c - polygon.m_vertices[i]);
    if (s > reach) return false;
    if (s > separation) {
      separation = s;
      face = i;
    }
  }
  if (separation < b2_epsilon) return true;  // the centre is inside
  const b2Vec2 v1 = polygon.m_vertices[face];
  const b2Vec2 v2 = polygon.m_vertices[face + 1 < polygon.m_count ? face + 1 : 0];
  if (b2Dot(c - v1, v2 - v1) <= 0.0f) return b2DistanceSquared(c, v1) < reach * reach;
  if (b2Dot(c - v2, v1 - v2) <= 0.0f) return b2DistanceSquared(c, v2) < reach * reach;
  return true;
}

b2AABB Union(const b2AABB& a, const b2AABB& b) {
  b2AABB r;
  r.Combine(a, b);
  return r;
}
}  // namespace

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
      : out_(out), center_{center.x, center.y}, radius_(radius), filter_(filter),
        firstOnly_(firstOnly) {
    stamp_ = world.NextQueryStamp();
    slots_ = world.slots_.data();
    slotCount_ = world.slots_.size();
  }
  bool ReportFixture(b2Fixture* f) override {
    const uintptr_t id = f->GetUserData().pointer;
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
      hit = b2Dot(d, d) < r * r;
    } else if (shape->m_type == b2Shape::e_polygon) {
      hit = CircleOverlapsPolygon(center_, radius_, *static_cast<const b2PolygonShape*>(shape), fxf);
    } else {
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
  if (!(length >= 0.0f)) return;
  const size_t from = out.size();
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
      if (!slot) return -1.0f;
      RaycastHit2D h;
      h.collider = slot->collider;
      h.point = V(point);
      h.centroid = h.point;
      h.normal = V(normal);
      h.distance = fraction * length;
      h.fraction = fraction;
      out.push_back(h);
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
    return true;
  });
  SortAndKeepNearest(out, from, firstOnly);
}

}  // namespace engine
