/*
 * Makes the rigid body and the collider types available to JSON templates, and reads the physics
 * material a collider refers to. RegisterPhysicsComponents ties enum names and property names to
 * setters, with numeric limits where a field has them. Materials are shared in two ways: those
 * read by address go through a process-wide map of weak pointers, and those defined in place go
 * through named slots held by the FieldReader.
 */
#include "engine/physics/physics_components.h"

#include <fmt/format.h>

#include <map>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/capsule_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/templates/component_registry.h"

namespace engine {

namespace {

// friction and bounciness of a material object; name read by the caller.
bool ReadMaterialValues(const nlohmann::json& j, JsonReader& r, PhysicsMaterial2D& m) {
  // The locals start from the material's present values, so an absent key keeps them. The setters
  // run only after both values have passed, so a failure leaves the material untouched.
  float friction = m.friction(), bounciness = m.bounciness();
  if (!r.KnownKeys(j, {"name", "friction", "bounciness"}) || !r.Optional(j, "friction", friction, 0.0, 1000.0) ||
      !r.Optional(j, "bounciness", bounciness, 0.0, 1.0))
    return false;
  m.SetFriction(friction);
  m.SetBounciness(bounciness);
  return true;
}

// Materials loaded by address, shared by every collider naming the address while any
// of them holds it. Keyed by asset root as well: tests switch roots.
std::map<std::string, std::weak_ptr<PhysicsMaterial2D>>& ByAddress() {
  // The weak pointers keep no material alive: once the last holder lets go, the entry expires and
  // the next read of that address loads the asset again.
  static std::map<std::string, std::weak_ptr<PhysicsMaterial2D>> materials;
  return materials;
}

// Bounds of the numbers a template gives the physics (world units, seconds, degrees):
// far beyond any level, and small enough that masses and inertias stay finite in
// Box2D's single-precision arithmetic (a radius of 1e30 ended in an assertion).
constexpr double kMaxSize = 1.0e4;        // radii, sizes, edge radii
// A float near 1e5 still resolves steps of about 0.008 units.
constexpr double kMaxCoordinate = 1.0e5;  // offsets, points, centres of mass
constexpr double kMaxSpeed = 1.0e4;       // u/s
constexpr double kMaxSpin = 1.0e6;        // degrees per second
// Also the upper limit of drag and angularDrag below, so changing it moves those too.
constexpr double kMaxMass = 1.0e6;
constexpr double kMaxFactor = 1.0e3;  // gravity scale (either sign)

// Adds the fields common to the collider types. It takes the builder by reference, so callers keep
// it in a named variable and go on to add their own fields.
template <typename T>
void ColliderFields(ComponentTypeBuilder<T>& b) {
  b.Property("offset", &T::SetOffset, -kMaxCoordinate, kMaxCoordinate)
      .Property("isTrigger", &T::SetIsTrigger)
      .Property("sharedMaterial", &T::SetSharedMaterial);
}

}  // namespace

// On failure `out` keeps its former value, since it is assigned only on the paths that return
// true. Null is a valid value that clears it.
bool FieldCodec<std::shared_ptr<PhysicsMaterial2D>>::Read(const nlohmann::json& j,
                                                          std::shared_ptr<PhysicsMaterial2D>& out, FieldReader& r) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string()) {
    const std::string address = j.get<std::string>();
    const std::string key = AssetLoader::Instance().root().string() + "|" + address;
    // operator[] inserts an empty entry for an unknown key, and lock() gives null for that just as
    // for an expired one, so both fall through to loading. A load that fails leaves the entry
    // empty and the next read tries again.
    if (auto shared = ByAddress()[key].lock()) {
      out = std::move(shared);
      return true;
    }
    std::shared_ptr<const Asset> asset;
    if (!r.LoadJsonAsset(address, "physics material", asset)) return false;
    // This reader stays silent; its first error is passed on through r.Fail together with the
    // address.
    JsonReader file(asset->file, /*logErrors=*/false);
    std::string name = asset->name;
    auto material = std::make_shared<PhysicsMaterial2D>();
    if (!file.Object(asset->json, "a physics material {\"name\", \"friction\", \"bounciness\"}") ||
        !file.Optional(asset->json, "name", name) || !ReadMaterialValues(asset->json, file, *material))
      return r.Fail(fmt::format("physics material '{}': {}", address, file.FirstError()));
    // The name is fixed at construction, so the material is built anew now that the name is known;
    // the first one only gathered the values over the defaults.
    material = PhysicsMaterial2D::Create(name, material->friction(), material->bounciness());
    // Must come before the move below, which leaves `material` null.
    ByAddress()[key] = material;
    out = std::move(material);
    return true;
  }
  if (!j.is_object()) return r.Expected("a material address, {\"name\", \"friction\", \"bounciness\"} or null", j);
  std::string name;
  if (!r.Required(j, "name", name)) return false;
  // A reference into the reader's storage, so assigning to it later makes the material visible to
  // later colliders. The prefix keeps the name apart from slots of other kinds.
  std::shared_ptr<void>& slot = r.SharedSlot("PhysicsMaterial2D:" + name);
  // The name was just read, so a single key means a bare reference. A definition therefore needs
  // at least one value, even a default one: {"name": "Ice", "friction": 0.4}.
  if (j.size() == 1) {
    // {"name": "Ice"}: a material defined earlier in this template.
    if (!slot) return r.Fail(fmt::format("no physics material '{}' is defined earlier in this template", name));
    out = std::static_pointer_cast<PhysicsMaterial2D>(slot);
    return true;
  }
  if (slot) return r.Fail(fmt::format("physics material '{}' is defined twice in this template", name));
  auto material = PhysicsMaterial2D::Create(name, 0.4f, 0.0f);
  if (!ReadMaterialValues(j, r, *material)) return false;
  // Filled only after the values were read, so a faulty definition does not claim the name. The
  // slot shares ownership with `out`.
  slot = material;
  out = std::move(material);
  return true;
}

void RegisterPhysicsComponents() {
  // The strings are the spellings templates use, so changing one breaks templates that contain it,
  // while a C++ enumerator can be renamed freely.
  EnumNames<RigidbodyType2D>::Define({{"Dynamic", RigidbodyType2D::Dynamic},
                                      {"Kinematic", RigidbodyType2D::Kinematic},
                                      {"Static", RigidbodyType2D::Static}});
  EnumNames<CollisionDetectionMode2D>::Define(
      {{"Discrete", CollisionDetectionMode2D::Discrete}, {"Continuous", CollisionDetectionMode2D::Continuous}});
  EnumNames<RigidbodyInterpolation2D>::Define(
      {{"None", RigidbodyInterpolation2D::None}, {"Interpolate", RigidbodyInterpolation2D::Interpolate}});
  EnumNames<RigidbodySleepMode2D>::Define({{"NeverSleep", RigidbodySleepMode2D::NeverSleep},
                                           {"StartAwake", RigidbodySleepMode2D::StartAwake},
                                           {"StartAsleep", RigidbodySleepMode2D::StartAsleep}});
  EnumNames<CapsuleDirection2D>::Define(
      {{"Vertical", CapsuleDirection2D::Vertical}, {"Horizontal", CapsuleDirection2D::Horizontal}});

  ComponentRegistry::Register<RigidBody2D>("RigidBody2D")
      .Property("bodyType", &RigidBody2D::SetBodyType)
      .Property("mass", &RigidBody2D::SetMass, 0.0, kMaxMass)
      .Property("drag", &RigidBody2D::SetDrag, 0.0, kMaxMass)
      .Property("angularDrag", &RigidBody2D::SetAngularDrag, 0.0, kMaxMass)
      .Property("gravityScale", &RigidBody2D::SetGravityScale, -kMaxFactor, kMaxFactor)
      .Property("centerOfMass", &RigidBody2D::SetCenterOfMass, -kMaxCoordinate, kMaxCoordinate)
      .Property("velocity", &RigidBody2D::SetVelocity, -kMaxSpeed, kMaxSpeed)
      .Property("angularVelocity", &RigidBody2D::SetAngularVelocity, -kMaxSpin, kMaxSpin)
      .Property("freezeRotation", &RigidBody2D::SetFreezeRotation)
      .Property("collisionDetectionMode", &RigidBody2D::SetCollisionDetectionMode)
      .Property("interpolation", &RigidBody2D::SetInterpolation)
      .Property("sleepMode", &RigidBody2D::SetSleepMode);
  {
    // The builder is named because a temporary cannot bind to the non-const reference
    // ColliderFields takes.
    auto b = ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ColliderFields(b);
    b.Property("size", &BoxCollider2D::SetSize, 0.0, kMaxSize);
  }
  {
    auto b = ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ColliderFields(b);
    b.Property("radius", &CircleCollider2D::SetRadius, 0.0, kMaxSize);
  }
  {
    auto b = ComponentRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D");
    ColliderFields(b);
    b.Property("size", &CapsuleCollider2D::SetSize, 0.0, kMaxSize)
        .Property("direction", &CapsuleCollider2D::SetDirection);
  }
  {
    auto b = ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
    ColliderFields(b);
    // An edgeRadius of 0 gives thin edges; 0.1 gives solid segments 0.2 thick. Both setters
    // rebuild the collider.
    b.Property("points", &EdgeCollider2D::SetPoints, -kMaxCoordinate, kMaxCoordinate)
        .Property("edgeRadius", &EdgeCollider2D::SetEdgeRadius, 0.0, kMaxSize);
  }
  {
    auto b = ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
    ColliderFields(b);
    b.Property("points", &PolygonCollider2D::SetPoints, -kMaxCoordinate, kMaxCoordinate);
  }
}

}  // namespace engine
