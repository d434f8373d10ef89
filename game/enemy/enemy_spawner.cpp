/*
 * Releases enemies from a nest. Start subscribes StartSpawmer to the barrier event and launches
 * ShowRoutine, which replays an idle animation until isStart turns true. From then on Update adds
 * up frame time and calls SpawnEnemyDrop, which takes an enemy from _pool, or makes one from the
 * template, and moves it to a free point. ReleaseEnemy is the way back into the pool, so returned
 * enemies are reused before new ones are made.
 */
#include "game/enemy/enemy_spawner.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/enemy/enemy.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/event_center.h"

using engine::Vector3;

void EnemySpawner::Start() {
  if (EventCenter* events = EventCenter::Instance())
    events->Subscribe(CustomEventType::CurveBarrierGenerated, this, &EnemySpawner::StartSpawmer);
  if (engine::Transform* show = transform().Find("EnemyShow")) {
    enemyShow = &show->gameObject();
    enemyShowAnimation = show->gameObject().GetComponent<engine::SkeletonAnimation>();
  }
  if (engine::SkeletonAnimation* anim = enemyShowAnimation.Get()) {
    if (engine::AnimationState* state = anim->state()) {
      // At time scale 0 the animation holds its first pose until ShowRoutine sets the scale back
      // to 1.
      state->SetAnimation(0, ENEMY_ANIM, false);
      state->timeScale = 0.0f;
    }
  }
  if (!mainRoutine.valid()) mainRoutine = StartRoutine(ShowRoutine());
}

engine::Routine EnemySpawner::ShowRoutine() {
  co_await engine::WaitForSeconds(engine::Random::Range(0.0f, 3.0f));
  engine::AnimationState* state = enemyShowAnimation ? enemyShowAnimation->state() : nullptr;
  if (state) state->timeScale = 1.0f;
  while (!isStart) {
    if (state) state->SetAnimation(0, ENEMY_ANIM, false);
    co_await engine::WaitForSeconds(idleAnimationDuration + engine::Random::Range(0.0f, 5.0f));
  }
  mainRoutine = {};
}

void EnemySpawner::StartSpawmer(float /*time*/) {
  if (!_poolMade) {
    _pool.reserve(kPoolCapacity);
    _poolMade = true;
  }
  isStart = true;
}

void EnemySpawner::Update() {
  if (!isStart) return;
  timer += engine::Time::deltaTime();
  // The timer restarts from 0 and not from the remainder, so one frame releases at most one enemy:
  // at 0.1 s spacing a 0.25 s frame still gives one.
  if (timer >= spawnInterval && maxEnemyCount > 0) {
    SpawnEnemyDrop();
    --maxEnemyCount;
    timer = 0.0f;
  }
}

Enemy* EnemySpawner::TakeFromPool() {
  while (!_pool.empty()) {
    // A Ref whose enemy is gone reads as null; it is dropped and the next one is tried.
    Enemy* e = _pool.back().Get();
    _pool.pop_back();
    if (e) {
      e->gameObject().SetActive(true);
      return e;
    }
  }
  engine::GameObject* go = enemyTemplate.Instantiate(scene(), &transform());
  if (!go) return nullptr;
  Enemy* e = go->GetComponent<Enemy>();
  if (!e) {
    engine::Log::Error("EnemySpawner: the template {} has no Enemy", enemyTemplate.address());
    scene().Destroy(go);
    return nullptr;
  }
  return e;
}

Enemy* EnemySpawner::SpawnEnemyDrop() {
  Enemy* e = TakeFromPool();
  if (!e) return nullptr;
  e->enemyType = EnemyType::Simple;
  Vector3 p = FindValidSpawnPositionInCircleAdvanced();
  p.z = -1.0f;
  e->transform().SetPosition(p);
  _released.push_back(e);
  return e;
}

void EnemySpawner::ReleaseEnemy(Enemy* enemy) {
  if (!enemy) return;
  enemy->gameObject().SetActive(false);
  // With kPoolMaxSize enemies parked, a further one is destroyed, so the pool stops growing.
  if (static_cast<int>(_pool.size()) >= kPoolMaxSize) {
    scene().Destroy(&enemy->gameObject());
    return;
  }
  _pool.push_back(enemy);
}

Vector3 EnemySpawner::GetRandomPointInCircle(Vector3 center, float radius) {
  const float angle = engine::Random::Range(0.0f, 6.2831855f);
  const float u = engine::Random::Range(0.0f, 1.0f);
  // The square root spreads points evenly over the area: u = 0.25 gives half the radius, and the
  // disc of half the radius is a quarter of the area.
  const float r = std::sqrt(u) * radius;
  return center + Vector3{r * std::cos(angle), r * std::sin(angle), 0.0f};
}

Vector3 EnemySpawner::FindValidSpawnPositionInCircleAdvanced() const {
  const uint32_t mask = engine::Layers::GetMask({"Default"});
  const Vector3 centre = transform().position();
  // Tries the plain range first, then 1.5 times it: with the defaults 10 points within 5 units,
  // then 10 within 7.5. If they are all blocked, the nest's own position is returned.
  for (float range : {spawnRange, spawnRange * 1.5f}) {
    for (int i = 0; i < maxSpawnAttempts; ++i) {
      const Vector3 p = GetRandomPointInCircle(centre, range);
      if (!engine::Physics2D::OverlapCircle({p.x, p.y}, enemyRange, mask)) return p;
    }
  }
  engine::Log::Warning("Failed to find valid spawn position after " + std::to_string(2 * maxSpawnAttempts) +
                       " attempts");
  return centre;
}
