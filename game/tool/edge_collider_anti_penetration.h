// EdgeColliderAntiPenetration: keeps a moving body whose shape is a thin edge chain
// (a drawn barrier, a level's swinging plank) from passing through other colliders
// between two physics steps. Every step it caps the speed, sweeps each segment forward
// along the step's displacement and stops or reflects the motion at the first hit,
// pushes the body out of what it already overlaps, and falls back to one of its last
// five positions when where it stands is not free. On contact it removes the part of
// the velocity that points into the other collider. Level templates place it; the
// drawing component does not.
//
// Each segment stands for a capsule edgeThickness wide and as long as the segment,
// centred on its midpoint and lying along it. (Stood upright whatever the segment's
// direction, a horizontal segment would test a vertical capsule across itself: it
// would miss what lies along it and push away from what lies above.)
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/field_codec.h"

class EdgeColliderAntiPenetration : public engine::Component {
 public:
  /// Layers the sweeps and overlap tests consider; empty: only the speed cap and the
  /// contact correction act.
  engine::LayerMask collisionLayers{0u};
  /// Gap kept before a hit surface, world units.
  float skinWidth = 0.05f;
  /// Speed cap, world units per second.
  float maxSpeed = 15.0f;
  int32_t maxIterations = 10;
  /// Width of a segment's capsule; also the push-out unit, world units.
  float edgeThickness = 0.1f;
  bool usePredictiveCollision = true;
  bool useContinuousDetection = true;
  bool usePositionCorrection = true;
  // Debug drawing only.
  bool showDebugInfo = true;
  engine::Color safeColor = engine::Color::Green();
  engine::Color penetrationColor = engine::Color::Red();

  /// A segment's capsule in world space: centre, size (width, length) for a vertical
  /// capsule, and the angle (degrees) that lays it along the segment.
  struct Capsule {
    engine::Vector2 center;
    engine::Vector2 size;
    float angle = 0.0f;
  };
  static Capsule SegmentCapsule(engine::Vector2 a, engine::Vector2 b, float thickness);

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

  /// Whether the body would overlap something on collisionLayers standing at p.
  bool IsPositionSafe(engine::Vector2 p);
  /// Any segment capsule overlapping a solid collider of another object.
  bool IsOverlapping();
  engine::Vector2 lastSafePosition() const { return _lastSafePosition; }
  const std::array<engine::Vector2, 5>& previousPositions() const { return _previousPositions; }

 private:
  engine::Vector2 Position() const;
  void MoveTo(engine::Vector2 p);
  std::vector<Capsule> Capsules() const;
  bool IsOwn(const engine::Collider2D* collider) const;
  void SweepForward();
  bool PushOut();
  void CorrectContacts(const engine::Collision2D& collision);

  engine::Ref<engine::RigidBody2D> _rb;
  engine::Ref<engine::EdgeCollider2D> _edgeCollider;
  engine::Vector2 _lastSafePosition{};
  std::array<engine::Vector2, 5> _previousPositions{};
  int _positionIndex = 0;
  std::vector<engine::Vector2> _edgePoints;
};
