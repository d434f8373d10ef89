#include "engine/physics/rigid_body_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}
}  // namespace

RigidBody2D::~RigidBody2D() {
  if (body_ && world_) {
    for (Collider2D* c : colliders_) c->ForgetBody();
    world_->world().DestroyBody(body_);
    world_->UnregisterBody(this);
  }
}

void RigidBody2D::OnEnable() { CreateBody(); }
void RigidBody2D::OnDisable() { DestroyBody(); }

void RigidBody2D::CreateBody() {
  if (body_) return;
  world_ = &PhysicsWorld::Of(scene());
  b2BodyDef def;
  def.type = ToBox2D(type_);
  const Vector3 p = transform().position();
  def.position = {p.x, p.y};
  def.angle = transform().rotation() * Mathf::kDeg2Rad;
  def.linearVelocity = B(velocity_);
  def.angularVelocity = angularVelocityDeg_ * Mathf::kDeg2Rad;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.bullet = detection_ == CollisionDetectionMode2D::Continuous;
  def.allowSleep = sleepMode_ != RigidbodySleepMode2D::NeverSleep;
  def.awake = sleepMode_ != RigidbodySleepMode2D::StartAsleep;
  body_ = world_->world().CreateBody(&def);
  const Vector3 s = transform().lossyScale();
  builtScale_ = {s.x, s.y};
  world_->RegisterBody(this);

  // Adopt the colliders for which this is now the nearest body.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>()) {
    if (!c->isLive() || c->attachedRigidbody() == this) continue;
    RigidBody2D* nearest = nullptr;
    for (Transform* t = &c->transform(); t && !nearest; t = t->parent()) {
      RigidBody2D* rb = t->gameObject().GetComponent<RigidBody2D>();
      if (rb && rb->body_) nearest = rb;
    }
    if (nearest == this) c->Reattach();
  }
  UpdateMass();
}

void RigidBody2D::DestroyBody() {
  if (!body_) return;
  velocity_ = V(body_->GetLinearVelocity());
  angularVelocityDeg_ = body_->GetAngularVelocity() * Mathf::kRad2Deg;
  auto attached = colliders_;
  for (Collider2D* c : attached) world_->OnColliderGoing(c);
  world_->world().DestroyBody(body_);  // its fixtures and contacts go with it
  body_ = nullptr;
  for (Collider2D* c : attached) c->ForgetBody();
  colliders_.clear();
  world_->UnregisterBody(this);
  world_->FlushImmediateEvents();
  // Colliders that stay enabled (only this component went) find a new home.
  for (Collider2D* c : attached) {
    if (c->IsAlive() && c->isLive() && c->isActiveAndEnabled()) c->Reattach();
  }
}

void RigidBody2D::UpdateMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  float shapeMass = 0.0f;
  b2Vec2 moment(0.0f, 0.0f);
  float inertiaAtOrigin = 0.0f;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    shapeMass += md.mass;
    moment += md.mass * md.center;
    inertiaAtOrigin += md.I;
  }
  b2Vec2 centroid(0.0f, 0.0f);
  float inertiaAtCentroid = 0.0f;
  if (shapeMass > 0.0f) {
    centroid = (1.0f / shapeMass) * moment;
    inertiaAtCentroid = (inertiaAtOrigin - shapeMass * b2Dot(centroid, centroid)) * (mass_ / shapeMass);
  }
  b2MassData out;
  out.mass = std::max(mass_, 1e-6f);
  out.center = customCenter_ ? B(center_) : centroid;
  const b2Vec2 shift = out.center - centroid;
  const float inertiaAtCenter = inertiaAtCentroid + out.mass * b2Dot(shift, shift);
  out.I = inertiaAtCenter > 1e-9f ? inertiaAtCenter + out.mass * b2Dot(out.center, out.center) : 0.0f;
  body_->SetMassData(&out);
}

void RigidBody2D::AddAttached(Collider2D* collider) { colliders_.push_back(collider); }
void RigidBody2D::RemoveAttached(Collider2D* collider) { std::erase(colliders_, collider); }

void RigidBody2D::ForgetWorld() {
  body_ = nullptr;
  world_ = nullptr;
  worldIndex_ = -1;
  inAttention_ = false;
}

// ---------------------------------------------------------------- step state

void RigidBody2D::TeleportToTransform() {
  const Transform& t = transform();
  const Vector3 p = t.position();
  const float angle = t.rotation() * Mathf::kDeg2Rad;
  const b2Vec2& bp = body_->GetPosition();
  if (bp.x != p.x || bp.y != p.y || body_->GetAngle() != angle) body_->SetTransform({p.x, p.y}, angle);
  previousPosition_ = {p.x, p.y};
  previousAngle_ = angle;
}

void RigidBody2D::SyncFromTransform() {
  if (!body_) return;
  Transform& t = transform();
  if (!t.hasChanged) return;
  if (showsInterpolated_ && t.localPosition() == shownLocalPosition_ && t.localRotation() == shownLocalRotation_) {
    // The transform showed an interpolated pose and only a parent has moved since:
    // the body rides along by the parent's motion, from its own (newer) pose.
    const Vector3 p = t.position();
    const float turn = (t.rotation() - shownRotation_) * Mathf::kDeg2Rad;
    const float c = std::cos(turn), sn = std::sin(turn);
    auto carry = [&](Vector2 q) {
      const Vector2 d = q - shownPosition_;
      return Vector2{p.x + c * d.x - sn * d.y, p.y + sn * d.x + c * d.y};
    };
    body_->SetTransform(B(carry(V(body_->GetPosition()))), body_->GetAngle() + turn);
    previousPosition_ = carry(previousPosition_);
    previousAngle_ += turn;
  } else {
    TeleportToTransform();
  }
  showsInterpolated_ = false;
  t.hasChanged = false;
  const Vector3 s = t.lossyScale();
  if (s.x != builtScale_.x || s.y != builtScale_.y) {
    builtScale_ = {s.x, s.y};
    auto attached = colliders_;
    for (Collider2D* collider : attached) collider->Rebuild();
    UpdateMass();
  }
}

void RigidBody2D::CapturePreviousPose() {
  if (interpolation_ != RigidbodyInterpolation2D::Interpolate || !body_) return;
  previousPosition_ = V(body_->GetPosition());
  previousAngle_ = body_->GetAngle();
}

void RigidBody2D::ApplyPendingMove(float dt, Vector2 gravity) {
  if ((!hasMove_ && !hasMoveRotation_) || !body_) return;
  b2Body* b = body_;
  savedVelocity_ = V(b->GetLinearVelocity());
  savedAngular_ = b->GetAngularVelocity();
  restoreAfterStep_ = true;
  const bool dynamic = b->GetType() == b2_dynamicBody;
  if (hasMove_) {
    b2Vec2 v = (1.0f / dt) * (B(moveTarget_) - b->GetPosition());
    if (dynamic) {
      // Undo what the integrator adds, so the body lands on the target when free.
      v *= 1.0f + dt * b->GetLinearDamping();
      v -= dt * b->GetGravityScale() * B(gravity);
    }
    b->SetLinearVelocity(v);
  }
  if (hasMoveRotation_) {
    float w = (moveRotationTarget_ * Mathf::kDeg2Rad - b->GetAngle()) / dt;
    if (dynamic) w *= 1.0f + dt * b->GetAngularDamping();
    b->SetAngularVelocity(w);
  }
  b->SetAwake(true);
  hasMove_ = false;
  hasMoveRotation_ = false;
}

void RigidBody2D::RestoreAfterMove() {
  if (!restoreAfterStep_ || !body_) return;
  restoreAfterStep_ = false;
  body_->SetLinearVelocity(B(savedVelocity_));
  body_->SetAngularVelocity(savedAngular_);
}

void RigidBody2D::WriteBackPose() {
  if (!body_ || body_->GetType() == b2_staticBody) return;
  Transform& t = transform();
  const b2Vec2& p = body_->GetPosition();
  // Both read before either is set: a set invalidates the cached world pose.
  const Vector3 current = t.position();
  const float currentDegrees = t.rotation();
  const float degrees = body_->GetAngle() * Mathf::kRad2Deg;
  if (current.x != p.x || current.y != p.y) t.SetPosition({p.x, p.y, current.z});
  if (currentDegrees != degrees) t.SetRotation(degrees);
  t.hasChanged = false;
  showsInterpolated_ = false;
}

void RigidBody2D::Interpolate(float alpha) {
  if (interpolation_ != RigidbodyInterpolation2D::Interpolate || !body_) return;
  Transform& t = transform();
  // Changed since the step: a write by game code moves the body now (and is shown
  // as it is), a parent's move carries it; either way the body leads.
  if (t.hasChanged) SyncFromTransform();
  if (!body_) return;  // a rebuild's handlers disabled it
  const Vector2 p = Vector2::LerpUnclamped(previousPosition_, V(body_->GetPosition()), alpha);
  const float a = previousAngle_ + (body_->GetAngle() - previousAngle_) * alpha;
  t.SetPosition({p.x, p.y, t.position().z});
  t.SetRotation(a * Mathf::kRad2Deg);
  t.hasChanged = false;
  showsInterpolated_ = true;
  shownLocalPosition_ = t.localPosition();
  shownLocalRotation_ = t.localRotation();
  const Vector3 shown = t.position();
  shownPosition_ = {shown.x, shown.y};
  shownRotation_ = t.rotation();
}

float RigidBody2D::ThinnestHalfThickness() const {
  float thin = 0.0f;
  for (const Collider2D* c : colliders_) {
    if (c->isTrigger() || c->halfThickness() <= 0.0f) continue;
    thin = thin == 0.0f ? c->halfThickness() : std::min(thin, c->halfThickness());
  }
  return thin > 0.0f ? thin : 0.05f;
}

void RigidBody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (!body_) return;
  body_->SetType(ToBox2D(type));
  UpdateMass();
}

void RigidBody2D::SetMass(float mass) {
  mass_ = mass;
  UpdateMass();
}

float RigidBody2D::inertia() const {
  if (!body_) return 0.0f;
  const b2Vec2 c = body_->GetLocalCenter();
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

void RigidBody2D::SetDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void RigidBody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void RigidBody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
  }
}

Vector2 RigidBody2D::centerOfMass() const { return body_ ? V(body_->GetLocalCenter()) : center_; }

void RigidBody2D::SetCenterOfMass(Vector2 local) {
  customCenter_ = true;
  center_ = local;
  UpdateMass();
}

void RigidBody2D::ResetCenterOfMass() {
  customCenter_ = false;
  UpdateMass();
}

Vector2 RigidBody2D::worldCenterOfMass() const {
  if (body_) return V(body_->GetWorldCenter());
  const Vector3 p = transform().TransformPoint({center_.x, center_.y, 0.0f});
  return {p.x, p.y};
}

Vector2 RigidBody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }

void RigidBody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity(B(velocity));
}

float RigidBody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * Mathf::kRad2Deg : angularVelocityDeg_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocityDeg_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::kDeg2Rad);
}

void RigidBody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (!body_) return;
  body_->SetFixedRotation(value);
  UpdateMass();
}

void RigidBody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  detection_ = mode;
  if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
  if (body_) world_->NoteAttention(this);
}

void RigidBody2D::SetInterpolation(RigidbodyInterpolation2D mode) {
  interpolation_ = mode;
  if (body_) world_->NoteAttention(this);
}

void RigidBody2D::SetSleepMode(RigidbodySleepMode2D mode) {
  sleepMode_ = mode;
  if (body_) body_->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

Vector2 RigidBody2D::position() const {
  if (body_) return V(body_->GetPosition());
  const Vector3 p = transform().position();
  return {p.x, p.y};
}

float RigidBody2D::rotation() const { return body_ ? body_->GetAngle() * Mathf::kRad2Deg : transform().rotation(); }

void RigidBody2D::SetPosition(Vector2 position) {
  Transform& t = transform();
  t.SetPosition({position.x, position.y, t.position().z});
  if (body_) {
    body_->SetTransform(B(position), body_->GetAngle());
    t.hasChanged = false;
  }
}

void RigidBody2D::SetRotation(float degrees) {
  Transform& t = transform();
  t.SetRotation(degrees);
  if (body_) {
    body_->SetTransform(body_->GetPosition(), degrees * Mathf::kDeg2Rad);
    t.hasChanged = false;
  }
}

void RigidBody2D::MovePosition(Vector2 position) {
  hasMove_ = true;
  moveTarget_ = position;
  if (body_) world_->NoteAttention(this);
}

void RigidBody2D::MoveRotation(float degrees) {
  hasMoveRotation_ = true;
  moveRotationTarget_ = degrees;
  if (body_) world_->NoteAttention(this);
}

void RigidBody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulseToCenter(B(force), true);
  } else {
    body_->ApplyForceToCenter(B(force), true);
  }
}

void RigidBody2D::AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulse(B(force), B(worldPosition), true);
  } else {
    body_->ApplyForce(B(force), B(worldPosition), true);
  }
}

void RigidBody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyAngularImpulse(torque, true);
  } else {
    body_->ApplyTorque(torque, true);
  }
}

Vector2 RigidBody2D::GetPointVelocity(Vector2 worldPoint) const {
  return body_ ? V(body_->GetLinearVelocityFromWorldPoint(B(worldPoint))) : Vector2{};
}

bool RigidBody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void RigidBody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void RigidBody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

bool RigidBody2D::IsTouching(const Collider2D& other) const {
  for (const Collider2D* c : colliders_) {
    if (c->IsTouching(other)) return true;
  }
  return false;
}

bool RigidBody2D::IsTouchingLayers(uint32_t layerMask) const {
  for (const Collider2D* c : colliders_) {
    if (c->IsTouchingLayers(layerMask)) return true;
  }
  return false;
}

}  // namespace engine
