#include "engine/physics/continuous_hold_back.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {

namespace {
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 B(Vector2 v) { return {v.x, v.y}; }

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

bool ContinuousHoldBack::NeedsContinuous(const std::vector<RigidBody2D*>& bodies, Vector2 gravity, float dt,
                                         float threshold) {
  const float g = gravity.Magnitude();
  for (const RigidBody2D* rb : bodies) {
    if (!rb->wantsContinuous() || !rb->body()) continue;
    const b2Body* b = rb->body();
    if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
    const float speed = b->GetLinearVelocity().Length() + g * std::fabs(b->GetGravityScale()) * dt;
    if (speed * dt > threshold * rb->ThinnestHalfThickness()) return true;
  }
  return false;
}

void ContinuousHoldBack::HoldBack(const PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies, float dt,
                                  float threshold) {
  heldBack_.clear();
  const b2Vec2 g = B(world.gravity());
  for (const RigidBody2D* rb : bodies) {
    if (!rb->wantsContinuous() || !rb->body()) continue;
    const b2Body* self = rb->body();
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
      const Collider2D* theirCollider = world.ColliderAt(theirs->GetUserData().pointer);
      const float otherThin =
          theirCollider && theirCollider->halfThickness() > 0.0f ? theirCollider->halfThickness() : selfThin;
      const float allowed = threshold * std::min(selfThin, otherThin);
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

void ContinuousHoldBack::Release() {
  for (const HeldBack& h : heldBack_) h.body->SetLinearVelocity(h.body->GetLinearVelocity() + B(h.removed));
  heldBack_.clear();
}

}  // namespace engine
