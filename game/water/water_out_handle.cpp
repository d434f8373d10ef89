/*
 * Places drops at the outlet with a random offset and size, then pushes them with the flow plus
 * Perlin noise. WaterQueueSpawn revives drops that already exist and never touches the pool, while
 * SpawnWaterDrop draws fresh ones from the pool that Start builds. Both parent their drops under
 * waterHolder, which EnsureHolder finds or creates.
 */
#include "game/water/water_out_handle.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/water/water_drop_pool.h"

// Constructor and destructor are defined here because the header only declares WaterDropPool, and
// unique_ptr needs the full type to delete it.
WaterOutHandle::WaterOutHandle() = default;
WaterOutHandle::~WaterOutHandle() = default;

void WaterOutHandle::Start() {
  // With maxDrops at 100 the two sizes are 50 and 200. Negative values are raised to 0 before the
  // cast, which would otherwise make them huge.
  pool_ = std::make_unique<WaterDropPool>(scene(), waterDropTemplate, poolTransform.Get(),
                                          static_cast<size_t>(std::max(maxDrops, 0) / 2),
                                          static_cast<size_t>(std::max(maxDrops, 0)) * 2);
}

void WaterOutHandle::EnsureHolder() {
  // The map (the outlet's grandparent) keeps the holder its water sources made.
  engine::Transform* parent = transform().parent();
  engine::Transform* map = parent ? parent->parent() : nullptr;
  if (map) {
    if (engine::Transform* found = map->Find("waterHolder")) {
      waterHolder = &found->gameObject();
      return;
    }
  }
  engine::GameObject* holder = scene().CreateGameObject("waterHolder");
  if (map) holder->transform().SetParent(map, false);
  waterHolder = holder;
}

// a is the unit vector along the flow and b the one across it. For a flow of (1, 0) the result is
// (speed + 0.7p, 0.3q). flowDirection itself is not normalised, so its length scales the push; a
// zero flow gives no push at all, noise included.
engine::Vector2 WaterOutHandle::Push(engine::Vector2 at, engine::Vector2 a, engine::Vector2 b) const {
  const float t = static_cast<float>(engine::Time::time());
  const float p = engine::Perlin::Noise(at.x, t * 0.5f) - 0.5f;
  const float q = engine::Perlin::Noise(t * 0.3f, at.y) - 0.5f;
  // The noise split into its part along the flow (0.7) and across it (0.3).
  return flowDirection * speed + a * ((p * a.x + q * a.y) * 0.7f) + b * ((p * b.x + q * b.y) * 0.3f);
}

void WaterOutHandle::WaterQueueSpawn(const std::vector<engine::Ref<engine::GameObject>>& drops) {
  EnsureHolder();
  const float length = flowDirection.Magnitude();
  const engine::Vector2 a = length < 0.00001f ? engine::Vector2{} : flowDirection / length;
  // The flow turned by a quarter: flowing down, (0, -1), gives (1, 0), so the drops spread
  // sideways. Without a flow both vectors are zero and the drops appear exactly at the outlet.
  const engine::Vector2 b{-a.y, a.x};
  const engine::Vector3 origin = transform().position();
  for (const auto& ref : drops) {
    engine::GameObject* drop = ref.Get();
    // A held drop may have been destroyed since its capture.
    if (!drop) continue;
    drop->SetActive(true);
    const float r = engine::Random::Range(-dropProbability, dropProbability);
    const engine::Vector2 at{origin.x + b.x * r, origin.y + b.y * r};
    if (waterHolder) drop->transform().SetParent(&waterHolder->transform(), true);
    // Set after the parent, as a world position at the outlet's depth; the body below gets the
    // same point.
    drop->transform().SetPosition({at.x, at.y, origin.z});
    const float s = engine::Random::Range(minSize, maxSize);
    drop->transform().SetLocalScale({s, s, s});
    // The inlet disabled the collider that entered it.
    if (auto* collider = drop->GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
    if (auto* body = drop->GetComponent<engine::RigidBody2D>()) {
      body->SetPosition(at);
      // Clears the motion left from before the capture, so that only the new push counts.
      body->SetVelocity({});
      body->SetAngularVelocity(0.0f);
      body->AddForce(Push(at, a, b));
    }
  }
}

void WaterOutHandle::SpawnWaterDrop() {
  if (!pool_) Start();
  if (!waterHolder) EnsureHolder();
  engine::GameObject* drop = pool_->Get();
  if (!drop) return;
  const engine::Vector3 origin = transform().position();
  // Here the offset is always horizontal, whatever the flow direction, unlike in WaterQueueSpawn.
  const engine::Vector2 at{origin.x + engine::Random::Range(-dropProbability, dropProbability), origin.y};
  drop->transform().SetParent(&waterHolder->transform(), true);
  drop->transform().SetPosition({at.x, at.y, origin.z});
  const float s = engine::Random::Range(minSize, maxSize);
  drop->transform().SetLocalScale({s, s, s});
  if (auto* body = drop->GetComponent<engine::RigidBody2D>()) {
    body->SetPosition(at);
    const float t = static_cast<float>(engine::Time::time());
    const float p = engine::Perlin::Noise(at.x, t * 0.5f);
    const float q = engine::Perlin::Noise(t * 0.3f, at.y);
    // The noise is added to x and y in full, without Push's split, so a drop is nudged even when
    // the flow is zero.
    body->AddForce({flowDirection.x * speed + (p - 0.5f), flowDirection.y * speed + (q - 0.5f)});
  }
}

void WaterOutHandle::ReleaseDrop(engine::GameObject* drop) {
  // Does nothing while no pool has been built.
  if (pool_) pool_->Release(drop);
}
