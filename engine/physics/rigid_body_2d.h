// A 2D rigid body over Box2D: the object's Transform and the body stay in step
// (physics writes poses after each step; setting the transform moves the body at the
// next step). Colliders on the object and on children without their own body give
// it shape. Mass is set directly (the colliders' shapes only spread it), angles are
// degrees and angular speeds degrees per second at this interface; Box2D's radians
// stay inside.
//
// Values set while the object is inactive are kept and applied when the body is
// made (OnEnable). Nothing here may be called from inside the physics step: the
// world only records contacts there, and components run after it.
#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
/// Continuous: the body is swept against everything it could pass through.
enum class CollisionDetectionMode2D { Discrete, Continuous };
/// Interpolate: the drawn pose lags one step behind and blends between steps.
enum class RigidbodyInterpolation2D { None, Interpolate };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };

class RigidBody2D final : public Component {
 public:
  ~RigidBody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  /// true: kinematic; false: dynamic.
  void SetIsKinematic(bool value) { SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  /// Kilograms (any consistent unit); default 1.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Rotational inertia about the centre of mass (kg * units^2), from the shapes.
  float inertia() const;
  /// Linear damping per second (velocity *= 1 / (1 + dt * drag) each step).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Centre of mass in the body's local space (units); the shapes' centroid unless set.
  Vector2 centerOfMass() const;
  void SetCenterOfMass(Vector2 local);
  /// Back to the shapes' centroid.
  void ResetCenterOfMass();
  Vector2 worldCenterOfMass() const;

  /// World units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);
  CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
  RigidbodyInterpolation2D interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation2D mode);
  RigidbodySleepMode2D sleepMode() const { return sleepMode_; }
  void SetSleepMode(RigidbodySleepMode2D mode);

  /// The body's own pose (world units, degrees), which may run ahead of an
  /// interpolated transform.
  Vector2 position() const;
  float rotation() const;
  /// Teleports the body (and its transform) now.
  void SetPosition(Vector2 position);
  void SetRotation(float degrees);
  /// Moves the body to position during the next step, sweeping through contacts
  /// (kinematic and dynamic bodies). The velocity is restored after that step
  /// (kinematic bodies stop).
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);

  /// Force: units * kg / s^2, applied over the next step. Impulse: changes the
  /// velocity now by impulse / mass. Both act at the centre of mass.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
  /// Torque in kg * units^2 / s^2 (radian measure), or an angular impulse.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  /// Velocity of the body at a world point, units per second.
  Vector2 GetPointVelocity(Vector2 worldPoint) const;

  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  void Sleep();
  /// Touching the collider (solid or trigger), as of the last step.
  bool IsTouching(const Collider2D& other) const;
  bool IsTouchingLayers(uint32_t layerMask = 0xFFFFFFFFu) const;

  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }
  /// The Box2D body while enabled (engine use: debug view, tests).
  b2Body* body() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

  // ---- Engine internals: the world and the colliders call these, nothing else.
  // The body's part of each fixed step, in the order PhysicsWorld runs them.

  /// Before the step: a transform changed since the last step moves the body (a
  /// write by game code teleports it; a move of a parent carries it along, also
  /// after an interpolated pose was shown), and a new scale rebuilds the colliders.
  void SyncFromTransform();
  /// Before the step, for interpolated bodies: remembers the pose the step leaves.
  void CapturePreviousPose();
  /// Turns a pending MovePosition / MoveRotation into this step's velocity.
  void ApplyPendingMove(float dt, Vector2 gravity);
  /// After the step: the velocity from before a move comes back.
  void RestoreAfterMove();
  /// After the step: the body's pose becomes the transform's (hasChanged cleared).
  void WriteBackPose();
  /// After Update: an interpolated body shows the pose alpha of the way from the
  /// previous step's to the last step's. Never moves the body.
  void Interpolate(float alpha);

  bool wantsContinuous() const { return detection_ == CollisionDetectionMode2D::Continuous; }
  /// Continuous, interpolated or with a move pending: the world's per-step passes
  /// for those visit only such bodies.
  bool NeedsAttention() const {
    return detection_ == CollisionDetectionMode2D::Continuous ||
           interpolation_ == RigidbodyInterpolation2D::Interpolate || hasMove_ || hasMoveRotation_ || restoreAfterStep_;
  }
  /// Half the thinnest extent of the solid colliders, world units (0.05 when none).
  float ThinnestHalfThickness() const;
  /// Mass, inertia and centre from the fixtures, scaled to mass().
  void UpdateMass();
  void AddAttached(Collider2D* collider);
  void RemoveAttached(Collider2D* collider);
  /// The world's bookkeeping: the slot in its body list (-1 when not listed) and
  /// whether it is in the attention list.
  int worldIndex() const { return worldIndex_; }
  void SetWorldIndex(int index) { worldIndex_ = index; }
  bool inAttention() const { return inAttention_; }
  void SetInAttention(bool value) { inAttention_ = value; }
  /// The world is going: forget the Box2D body without touching it.
  void ForgetWorld();

 private:
  void CreateBody();
  void DestroyBody();
  /// Moves the Box2D body to the transform's world pose.
  void TeleportToTransform();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.0f;
  bool customCenter_ = false;
  Vector2 center_{};
  Vector2 velocity_{};
  float angularVelocityDeg_ = 0.0f;
  bool freezeRotation_ = false;
  CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
  RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
  RigidbodySleepMode2D sleepMode_ = RigidbodySleepMode2D::StartAwake;

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  int worldIndex_ = -1;
  bool inAttention_ = false;
  Vector2 builtScale_{1.0f, 1.0f};

  // Pending MovePosition / MoveRotation for the next step.
  bool hasMove_ = false;
  bool hasMoveRotation_ = false;
  Vector2 moveTarget_{};
  float moveRotationTarget_ = 0.0f;
  Vector2 savedVelocity_{};
  float savedAngular_ = 0.0f;
  bool restoreAfterStep_ = false;
  // Interpolation: pose before the last step (radians), and what Interpolate last
  // showed, so that a later change of the transform can tell a write by game code
  // (its local pose differs) from a parent that moved (only the world pose does).
  Vector2 previousPosition_{};
  float previousAngle_ = 0.0f;
  bool showsInterpolated_ = false;
  Vector3 shownLocalPosition_{};
  float shownLocalRotation_ = 0.0f;
  Vector2 shownPosition_{};
  float shownRotation_ = 0.0f;  // degrees
};

}  // namespace engine
