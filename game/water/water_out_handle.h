// WaterOutHandle: the outlet of an inlet (WaterInHandle). It puts the drops its inlet
// releases back into the world at its own position, spread across its flow
// direction and pushed along it, under the map's shared "waterHolder". It also owns a
// pool for fresh drops (SpawnWaterDrop).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class WaterDropPool;

class WaterOutHandle : public engine::Component {
 public:
  WaterOutHandle();
  ~WaterOutHandle() override;

  engine::TemplateRef waterDropTemplate;
  engine::TemplateRef dirtyDropTemplate;  // not used
  float spawnInterval = 0.1f;             // not used by the release
  float minSize = 0.2f, maxSize = 0.5f;
  int32_t maxDrops = 100;  // sizes the pool
  int32_t numDrops = 10;   // not used
  engine::Ref<engine::Transform> poolTransform;
  /// Half-width (units) of the random offset, across the flow.
  float dropProbability = 0.5f;
  engine::Vector2 flowDirection{0.0f, 0.0f};
  float speed = 0.0f;
  /// The inlet's release rate per unit of its capacity (drops per second).
  float spawnRate = 0.05f;

  engine::Ref<engine::GameObject> waterHolder;
  float timer = 0.0f;  // not used

  /// Puts a batch of held drops back into the world, oldest first.
  void WaterQueueSpawn(const std::vector<engine::Ref<engine::GameObject>>& drops);
  /// One fresh drop from the outlet's own pool (needs the holder).
  void SpawnWaterDrop();
  void ReleaseDrop(engine::GameObject* drop);

  void Start() override;

 private:
  void EnsureHolder();
  engine::Vector2 Push(engine::Vector2 at, engine::Vector2 a, engine::Vector2 b) const;
  std::unique_ptr<WaterDropPool> pool_;
};
