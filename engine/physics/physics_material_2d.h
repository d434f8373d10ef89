// Surface of 2D colliders: friction and bounciness. Shared by pointer between the
// colliders that use it (a level's barriers share one); changing a shared material
// takes effect on colliders when they next rebuild (Collider2D::SetSharedMaterial).
#pragma once

#include <memory>
#include <string>

namespace engine {

class PhysicsMaterial2D {
 public:
  PhysicsMaterial2D() = default;
  PhysicsMaterial2D(std::string name, float friction, float bounciness)
      : name_(std::move(name)), friction_(friction), bounciness_(bounciness) {}

  static std::shared_ptr<PhysicsMaterial2D> Create(std::string name, float friction, float bounciness) {
    return std::make_shared<PhysicsMaterial2D>(std::move(name), friction, bounciness);
  }

  const std::string& name() const { return name_; }
  /// Coulomb friction coefficient, 0 = ice. Two surfaces combine as sqrt(a * b).
  float friction() const { return friction_; }
  void SetFriction(float value) { friction_ = value; }
  /// Restitution 0..1; two surfaces take the larger.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float value) { bounciness_ = value; }

 private:
  std::string name_ = "Default";
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
};

}  // namespace engine
