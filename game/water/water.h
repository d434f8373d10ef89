// Water: one drop of a level's water, made by a WaterSpawner (or an inlet's outlet)
// from a drop template: a small dynamic body with a solid circle, a trail shown
// while it moves fast, a gentle pull towards up to maxNearbyDrops neighbours in a
// band of centre distances (so drops cling into streams and pools), and optional
// thin lines to those neighbours. A clean drop ("Water") that touches a dirty one
// ("DirtyWater") turns dirty; a drop below the main camera's view or touching lava
// is destroyed.
//
// The drop carries no trigger circle of its own: a Box2D sensor per drop would
// double or triple the cost of a pool. What needs to notice drops (characters,
// inlets, lava, traps) does so with its own trigger, which sees the drop's solid
// circle; both sides receive the trigger entry, so OnTriggerEnter2D here still hears
// lava. A template may still add a trigger circle: it is kept as colliderTrigger.
//
// Neighbours are searched and pulled in each physics step (FixedUpdate, before the
// step), from one grid per scene that all drops share (WaterDrops).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"
#include "game/water/water_drops.h"
#include "game/water/water_type.h"

namespace engine {
class Camera;
class CircleCollider2D;
class LineRenderer;
class Renderer;
class RigidBody2D;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

class WaterSpawner;

class Water : public engine::Component {
 public:
  // Settings (drop template).
  float mergeRadius = 0.5f;     // not used
  float mergeThreshold = 0.8f;  // not used
  WaterType waterType = WaterType::Water;
  /// The trail shows only while the drop is faster than this (units per second).
  float showTrailSpeed = 0.0f;
  /// Radius of the neighbour search (world units).
  float adhesionRadius = 0.3f;
  float attractionForce = 2.0f;
  /// Band of centre distances in which a neighbour pulls and gets a line (units).
  float minAttractionDistance = 0.1f;
  float maxAttractionDistance = 0.5f;
  int32_t maxNearbyDrops = 5;
  bool showConnectionLines = true;
  /// A line per neighbour; without it no lines are made.
  engine::TemplateRef connectionLineTemplate;

  // State.
  engine::RigidBody2D* rb = nullptr;
  engine::CircleCollider2D* colliderCollision = nullptr;
  engine::CircleCollider2D* colliderTrigger = nullptr;
  engine::SpriteRenderer* _spriteRenderer = nullptr;
  /// Set by a trap's water sensor (TriggerPlayer); cleared on the first frame.
  bool isTrigger = false;
  engine::Ref<WaterSpawner> waterSpawner;
  engine::Ref<engine::Camera> mainCam;
  int _waterLayer = -1;
  engine::TrailRenderer* _trailRenderer = nullptr;
  /// Neighbours of the last physics step, nearest first (handles into WaterDrops).
  std::vector<WaterDrops::Neighbour> nearbyWaterDrops;
  std::vector<engine::Ref<engine::LineRenderer>> connectionLines;

  void Initialize(WaterSpawner* spawner);
  int GetNearbyWaterDropCount() const { return static_cast<int>(nearbyWaterDrops.size()); }
  /// The live drop of a neighbour entry, or null when it went.
  Water* NeighbourDrop(const WaterDrops::Neighbour& n) const;

  /// The pull (units of force) a neighbour at centre distance d adds: the full
  /// attractionForce x step at minAttractionDistance, 0 at maxAttractionDistance,
  /// 0 outside the band.
  float AttractionAt(float d, float step) const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  /// Turns a clean drop dirty with the dirty drop's colour (sprite and trail).
  void Contaminate(engine::Color dirtyColor);

 private:
  void Setup();
  void SearchNeighbours();
  void UpdateConnectionLines();

  WaterDrops* drops_ = nullptr;
  WaterDrops::Handle handle_;
  bool setup_ = false;
};
