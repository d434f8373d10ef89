// Physics components for templates: RigidBody2D and every collider, with their fields
// (see assets/README.md for each field's units and default), and the field kind of a
// collider's physics material.
//
// A "sharedMaterial" is written one of three ways:
//   "physics/Water"                          the material asset at that address: every
//                                            template naming it shares one material
//   {"name": "Ice", "friction": 0.02,        defined in place; later colliders of the
//    "bounciness": 0}                        same instantiation that write {"name": "Ice"}
//                                            share it
//   null                                     none (friction 0.4, bounciness 0)
#pragma once

#include <memory>

#include "engine/physics/physics_material_2d.h"
#include "engine/templates/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial2D>> {
  static std::string Kind() { return "physics material"; }
  static bool Read(const nlohmann::json& j, std::shared_ptr<PhysicsMaterial2D>& out, FieldReader& r);
};

/// Registers RigidBody2D, BoxCollider2D, CircleCollider2D, CapsuleCollider2D,
/// EdgeCollider2D and PolygonCollider2D.
void RegisterPhysicsComponents();

}  // namespace engine
