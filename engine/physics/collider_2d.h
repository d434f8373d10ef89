// Base of the 2D colliders (circle, box, polygon, capsule, edge chain). A collider
// gives shape to the nearest RigidBody2D on its object or a parent; without one it
// is static (it owns a static Box2D body at its own pose). Shapes follow the
// object's world position, rotation and scale; changing a shape property, the
// offset, the trigger flag or the material rebuilds the Box2D fixtures at once
// (never inside a physics step: the world only records during a step).
//
// Contacts of a collider reach every component of its object and of its body's
// object (PhysicsWorld). The game reads identity through id() (stable, unique in
// the run) where it needs a hash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// Centre of the shape in the object's local space (before scale), world units.
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  /// Null means the default surface (friction 0.4, bounciness 0).
  const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);

  /// The body this collider's shapes belong to; null when it is static on its own.
  RigidBody2D* attachedRigidbody() const { return body_; }
  /// Unique in the run, never reused; for sets of colliders already seen.
  uint64_t id() const { return id_; }
  /// World axis-aligned bounds of the current shapes (empty rect when none).
  Rect bounds() const;
  /// True when the world point lies inside one of the shapes.
  bool OverlapPoint(Vector2 worldPoint) const;
  /// Touching other now (solid contact or trigger overlap), as of the last step.
  bool IsTouching(const Collider2D& other) const;
  /// Touching any collider on the layers of mask, as of the last step.
  bool IsTouchingLayers(uint32_t layerMask = 0xFFFFFFFFu) const;
  /// Number of Box2D fixtures built for the current shape (0 when disabled).
  int shapeCount() const { return static_cast<int>(fixtures_.size()); }
  /// Half the thinnest extent of the current shapes, world units (continuous policy).
  float halfThickness() const { return halfThickness_; }

  void OnEnable() override;
  void OnDisable() override;

  /// Receives shapes in the collider's local space (offset already applied by the
  /// base) and turns them into fixtures in the body's frame. Radii scale by the
  /// larger absolute world scale axis, points by the full world matrix.
  class ShapeBuilder {
   public:
    ShapeBuilder(Collider2D& owner, b2Body& body, const b2FixtureDef& def, const Matrix2D& toBody, float radiusScale);
    void AddCircle(Vector2 center, float radius);
    /// Convex, 3..8 points in any winding; others are split into triangles.
    void AddPolygon(const std::vector<Vector2>& points);
    /// A two-sided segment without thickness.
    void AddSegment(Vector2 a, Vector2 b);
    /// A segment of thickness 2 * radius with rounded ends (a box and two circles).
    void AddRoundedSegment(Vector2 a, Vector2 b, float radius, bool capA, bool capB);
    /// Half the thinnest extent of what was added (0 when nothing was).
    float halfThickness() const;

   private:
    Vector2 ToBody(Vector2 local) const;
    void AddConvex(const Vector2* bodyPoints, int count);
    void Add(const b2FixtureDef& def);
    void Note(float halfThickness);
    Collider2D& owner_;
    b2Body& body_;
    const b2FixtureDef& def_;
    Matrix2D toBody_;
    float radiusScale_;
    float minHalfThickness_;
    bool any_ = false;
  };

  /// Rebuilds the fixtures now when the collider is live (after a change of shape,
  /// offset, trigger flag, material or scale). Its contacts carry on where the new
  /// shapes still touch (ContactRecorder).
  void Rebuild();

  // ---- Engine internals: the world and the bodies call these, nothing else.

  /// Registered with a world and holding its fixtures (or ready to).
  bool isLive() const { return live_; }
  /// The world's slot (-1 when not live); fixtures carry slot + 1 as user data.
  int slot() const { return slot_; }
  /// The layer the contact filter uses, as of the last sync.
  int contactLayer() const { return contactLayer_; }
  /// Re-reads the object's layer; the fixtures are filtered anew when it changed.
  void SyncLayer();
  /// Filters the fixtures anew (the layer matrix changed).
  void Refilter();
  /// For a collider with its own static body or on a child of its body's object:
  /// follows a changed transform (moves the static body, rebuilds on a new scale or
  /// relative pose).
  void SyncFromTransform();
  /// Leaves its body and world and attaches again (a nearer body appeared or went).
  void Reattach();
  /// The body was destroyed under us: forget the fixtures without touching Box2D.
  void ForgetBody();
  /// The world is going: forget everything of it without touching Box2D.
  void ForgetWorld();

 protected:
  /// Emits the shapes of this collider, in local space before the offset.
  virtual void BuildShapes(ShapeBuilder& builder) const = 0;

 private:
  void Attach();
  /// Destroys the fixtures (and the own static body); exits are dispatched.
  void Detach();
  void CreateFixtures();
  void DestroyFixtures();
  /// The Box2D body the fixtures live on (the attached body's or the own static one).
  b2Body* FixtureBody() const;
  /// Pose of the collider relative to its body (for child colliders).
  Matrix2D RelativeToBody() const;

  Vector2 offset_{};
  bool isTrigger_ = false;
  std::shared_ptr<PhysicsMaterial2D> material_;
  uint64_t id_;

  PhysicsWorld* world_ = nullptr;
  RigidBody2D* body_ = nullptr;
  b2Body* staticBody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  int slot_ = -1;
  int contactLayer_ = 0;
  bool live_ = false;
  float halfThickness_ = 0.0f;
  Matrix2D builtRelative_{};
  Vector2 builtScale_{1.0f, 1.0f};
};

}  // namespace engine
