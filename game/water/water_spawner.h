// WaterSpawner: a water source of a level's map (a shower head, a pipe). Idle until
// the barrier is drawn (CurveBarrierGenerated), it then emits its budget of drops
// (maxDrops) from the "SpawnPoint" beside it, each pushed along flowDirection with a
// little Perlin noise, and parents them under the map's shared "waterHolder". A clean
// source publishes WaterSpawnerEnd in the frame of its last drop; a dirty one never
// does and keeps asking for its sound. The level session reads and may split the
// budget when the map is built, before the source's first frame.
//
// Pacing (Update): the timer collects the frame's scaled time; once it passes
// spawnInterval the accumulator gains (1 / spawnInterval) x that frame's time step,
// its whole part is emitted (capped by the budget left) and the timer restarts at 0,
// dropping the rest of the frame time. So with an interval shorter than a frame about
// 1 / spawnInterval drops come per second; with a longer one, a fraction of a drop
// is added once every interval.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"
#include "game/water/water_type.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ShowerHeadWater;
class WaterDropPool;

class WaterSpawner : public engine::Component {
 public:
  WaterSpawner();
  ~WaterSpawner() override;

  // Settings (map template).
  engine::Ref<engine::Transform> spawnPosition;
  engine::TemplateRef waterDropTemplate;
  WaterType waterType = WaterType::Water;
  /// Seconds (scaled time) of the emission pacing.
  float spawnInterval = 0.1f;
  float minSize = 0.2f, maxSize = 0.5f;
  /// Budget of drops; the level may redistribute it before emission starts.
  int32_t maxDrops = 100;
  int32_t numDrops = 10;  // not used
  engine::Ref<engine::Transform> poolTransform;
  /// Half-width (world units) of the random horizontal offset of a new drop.
  float dropProbability = 0.5f;
  engine::Vector2 flowDirection{0.0f, 0.0f};
  float speed = 0.0f;
  float spawnRate = 0.05f;  // not used

  // State.
  engine::Ref<ShowerHeadWater> showerHeadWater;
  float timer = 0.0f;
  bool audioPlaying = false;
  bool isStart = false;
  float spawnAccumulator = 0.0f;
  /// Drops emitted so far.
  int32_t dropsSpawned = 0;
  /// The shared parent of every live drop (made by the first source to start).
  static engine::Ref<engine::GameObject> waterHolder;

  int32_t getDropsSpawned() const { return dropsSpawned; }
  /// Handler of CurveBarrierGenerated: starts emission.
  void StartWater(float time);
  /// Returns a drop to the pool (deactivates it); the game destroys drops instead.
  void ReleaseDrop(engine::GameObject* drop);
  /// Whether the source made its pool and waits for the barrier (a budget above 0).
  bool hasPool() const { return static_cast<bool>(pool_); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SpawnDrop();
  void Finish();
  engine::Transform* FindSpawnPoint() const;

  std::unique_ptr<WaterDropPool> pool_;
  bool subscribed_ = false;
};
