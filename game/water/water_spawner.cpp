#include "game/water/water_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/water/shower_head_water.h"
#include "game/water/water.h"
#include "game/water/water_drop_pool.h"

engine::Ref<engine::GameObject> WaterSpawner::waterHolder;

WaterSpawner::WaterSpawner() = default;
WaterSpawner::~WaterSpawner() = default;

engine::Transform* WaterSpawner::FindSpawnPoint() const {
  engine::Transform* parent = transform().parent();
  return parent ? parent->Find("SpawnPoint") : nullptr;
}

void WaterSpawner::Start() {
  // A budget the level's split left at 0: no pool, no subscription, nothing emitted;
  // the level counts the source as done since it emitted all of its budget.
  if (maxDrops <= 0) return;
  engine::Ref<WaterSpawner> self(this);
  pool_ = std::make_unique<WaterDropPool>(scene(), waterDropTemplate, poolTransform.Get(),
                                          static_cast<size_t>(maxDrops / 2), static_cast<size_t>(maxDrops) * 2,
                                          [self](engine::GameObject& drop) {
                                            if (Water* water = drop.GetComponent<Water>())
                                              water->Initialize(self.Get());
                                          });
  if (engine::Transform* point = FindSpawnPoint()) spawnPosition = point;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::CurveBarrierGenerated, this, &WaterSpawner::StartWater);
    subscribed_ = true;
  }
  showerHeadWater = GetComponent<ShowerHeadWater>();
  // A mirrored source (parent x scale -1) pushes the other way.
  if (engine::Transform* parent = transform().parent()) flowDirection.x *= parent->localScale().x;
}

void WaterSpawner::StartWater(float) {
  isStart = true;
  if (!waterHolder) {
    engine::GameObject* holder = scene().CreateGameObject("waterHolder");
    // Under the map (the source's grandparent), so it goes with the map.
    engine::Transform* parent = transform().parent();
    engine::Transform* map = parent ? parent->parent() : nullptr;
    if (map) holder->transform().SetParent(map, false);
    waterHolder = holder;
  }
}

void WaterSpawner::Update() {
  if (!isStart) return;
  const float dt = engine::Time::deltaTime();
  timer += dt;
  if (timer < spawnInterval) return;
  // An interval of 0 (or less) in a map means "all at once": the accumulator becomes
  // infinite (never NaN, even in a paused frame), and the count is capped before its
  // conversion so that it emits the rest of the budget instead of overflowing.
  if (spawnInterval > 0.0f) {
    spawnAccumulator += (1.0f / spawnInterval) * dt;
  } else if (dt > 0.0f) {
    spawnAccumulator = std::numeric_limits<float>::infinity();
  }
  const float whole = std::floor(spawnAccumulator);
  const int32_t left = std::max(maxDrops - dropsSpawned, 0);
  int32_t count = whole >= static_cast<float>(left) + 1.0f ? left + 1 : static_cast<int32_t>(whole);
  if (whole >= 1.0f) count = std::max(count, 1);
  if (count >= 1) {
    if (!audioPlaying) {
      if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXUnic("water1", 1.0f, true);
      audioPlaying = true;
    }
    count = std::min(count, maxDrops - dropsSpawned);
    for (int32_t i = 0; i < count; ++i) SpawnDrop();
    if (count > 0) dropsSpawned += count;
    spawnAccumulator -= static_cast<float>(std::max(count, 0));
    // A spent dirty source keeps running; its accumulator must not run away.
    if (dropsSpawned >= maxDrops && !(spawnAccumulator < 1.0f)) spawnAccumulator = 0.0f;
    if (ShowerHeadWater* gauge = showerHeadWater.Get(); gauge && maxDrops > 0 && count > 0) {
      gauge->consumeWater(static_cast<float>(count) / static_cast<float>(maxDrops));
    }
    if (dropsSpawned >= maxDrops && waterType != WaterType::DirtyWater) Finish();
  }
  timer = 0.0f;
}

void WaterSpawner::SpawnDrop() {
  engine::GameObject* drop = pool_ ? pool_->Get() : nullptr;
  if (!drop) return;
  if (!spawnPosition) {
    if (engine::Transform* point = FindSpawnPoint()) spawnPosition = point;
  }
  const engine::Vector3 base = spawnPosition ? spawnPosition->position() : transform().position();
  if (waterHolder) drop->transform().SetParent(&waterHolder->transform(), true);
  const float offset = engine::Random::Range(-dropProbability, dropProbability);
  drop->transform().SetPosition({base.x + offset, base.y, base.z});
  const float s = engine::Random::Range(minSize, maxSize);
  drop->transform().SetLocalScale({s, s, s});
  Water* water = drop->GetComponent<Water>();
  if (water) water->waterType = WaterType::Water;
  auto* body = drop->GetComponent<engine::RigidBody2D>();
  if (body) {
    // The body follows the transform at once, so the push starts from the spawn point.
    body->SetPosition({base.x + offset, base.y});
    const float t = static_cast<float>(engine::Time::time());
    const engine::Vector3 at = drop->transform().position();
    const float p = engine::Perlin::Noise(at.x, t * 0.5f);
    const float q = engine::Perlin::Noise(t * 0.3f, at.y);
    body->AddForce({flowDirection.x * speed + (p - 0.5f), flowDirection.y * speed + (q - 0.5f)});
  }
}

void WaterSpawner::Finish() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopLoopingSFX("water1");
  audioPlaying = false;
  isStart = false;
  if (ShowerHeadWater* gauge = showerHeadWater.Get()) gauge->isWaterShow = false;
  if (EventCenter* ec = EventCenter::Instance()) ec->TriggerEvent(CustomEventType::WaterSpawnerEnd, 0.0f);
}

void WaterSpawner::ReleaseDrop(engine::GameObject* drop) {
  if (pool_) pool_->Release(drop);
}

void WaterSpawner::OnDestroy() {
  if (subscribed_ && !EventCenter::IsQuitting()) {
    if (EventCenter* ec = EventCenter::Instance()) {
      ec->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &WaterSpawner::StartWater);
    }
  }
  if (pool_) pool_->Dispose();
  pool_.reset();
  if (audioPlaying && !AudioManager::IsQuitting()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoopingSFX("water1");
  }
}
