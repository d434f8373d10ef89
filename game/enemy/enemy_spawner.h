// EnemySpawner: a mosquito nest. Before play it shows its idle animation now and then;
// once the barrier exists (CurveBarrierGenerated) it releases maxEnemyCount mosquitoes,
// one every spawnInterval seconds, each at a random free point around it.
//
// Scene requirements (the "MosquitoNest" template): a child "EnemyShow" with the
// nest's SkeletonAnimation (animation "anim"); enemyTemplate names the mosquito.
// The event hub drops a destroyed nest's subscription by itself (it holds the owner
// weakly), so the nest needs no unsubscribe that could revive a hub being torn down.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine
class Enemy;

class EnemySpawner : public engine::Component {
 public:
  static constexpr const char* ENEMY_ANIM = "anim";
  static constexpr int kPoolCapacity = 10;
  static constexpr int kPoolMaxSize = 100;

  engine::TemplateRef enemyTemplate;
  float spawnInterval = 0.1f;
  /// Mosquitoes still to release; counts down.
  int32_t maxEnemyCount = 10;
  float idleAnimationDuration = 1.0f;
  float spawnRange = 5.0f;
  /// Radius that must be free of obstacles at a release point.
  float enemyRange = 0.5f;
  int32_t maxSpawnAttempts = 10;

  float timer = 0.0f;
  bool isStart = false;

  /// Handler of CurveBarrierGenerated: makes the pool and starts releasing.
  void StartSpawmer(float time);
  Enemy* SpawnEnemyDrop();
  engine::Vector3 FindValidSpawnPositionInCircleAdvanced() const;
  static engine::Vector3 GetRandomPointInCircle(engine::Vector3 center, float radius);
  void ReleaseEnemy(Enemy* enemy);
  /// Mosquitoes taken from the pool so far (live or returned).
  const std::vector<engine::Ref<Enemy>>& released() const { return _released; }

  void Start() override;
  void Update() override;

 private:
  engine::Routine ShowRoutine();
  Enemy* TakeFromPool();

  engine::Ref<engine::GameObject> enemyShow;
  engine::Ref<engine::SkeletonAnimation> enemyShowAnimation;
  engine::RoutineHandle mainRoutine;
  bool _poolMade = false;
  std::vector<engine::Ref<Enemy>> _pool;  // inactive, ready to take
  std::vector<engine::Ref<Enemy>> _released;
};
