// CenterOfMassAdjuster: moves the centre of mass of its object's rigid body to a
// local point set in the level template, so that a body tips or balances the way the
// level wants. The offset is applied on the first frame and again whenever it is
// changed afterwards (a level script or a test writing centerOfMassOffset).
#pragma once

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class CenterOfMassAdjuster : public engine::Component {
 public:
  /// In the body's local space, world units.
  engine::Vector2 centerOfMassOffset{};
  // Marker settings of the physics debug view (no effect on the game).
  bool showAlways = true;
  engine::Color gizmoColor = engine::Color::Red();
  float gizmoSize = 0.1f;
  bool drawCross = true;
  bool drawDirectionLines = true;

  void Start() override;
  void FixedUpdate() override;

  engine::Vector2 lastOffset() const { return _lastOffset; }

 private:
  void Apply();
  engine::Ref<engine::RigidBody2D> _rb;
  engine::Vector2 _lastOffset{};
};
