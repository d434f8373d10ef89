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
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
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
    if (!c->live_ || c->body_ == this) continue;
    RigidBody2D* nearest = nullptr;
    for (Transform* t = &c->transform(); t && !nearest; t = t->parent()) {
      RigidBody2D* rb = t->gameObject().GetComponent<RigidBody2D>();
      if (rb && rb->body_) nearest = rb;
    }
    if (nearest != this) continue;
    c->Detach();
    c->Attach();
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
    if (c->IsAlive() && c->live_ && c->isActiveAndEnabled()) {
      c->Detach();
      c->Attach();
    }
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
