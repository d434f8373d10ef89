// A stand-in water source for level tests: once the barrier exists it counts its budget
// down, one drop every spawnInterval seconds of game time (several in a long frame),
// without making drops, and a clean one publishes WaterSpawnerEnd after its last. The
// water feature's real emission replaces it in shipped levels.
#pragma once

#include "engine/core/time.h"
#include "engine/templates/component_registry.h"
#include "game/manager/event_center.h"
#include "game/water/water_spawner.h"

namespace game::test {

class TestWaterSource : public WaterSpawner {
 public:
  void Start() override {
    if (EventCenter* ec = EventCenter::Instance())
      ec->Subscribe(CustomEventType::CurveBarrierGenerated, this, &TestWaterSource::StartWater);
  }
  void StartWater(float) { isStart = maxDrops > 0; }
  void Update() override {
    if (!isStart || dropsSpawned >= maxDrops) return;
    accumulator_ += engine::Time::deltaTime();
    while (accumulator_ >= spawnInterval && dropsSpawned < maxDrops) {
      accumulator_ -= spawnInterval;
      ++dropsSpawned;
    }
    if (dropsSpawned == maxDrops && waterType != WaterType::DirtyWater) {
      if (EventCenter* ec = EventCenter::Instance()) ec->TriggerEvent(CustomEventType::WaterSpawnerEnd, 0.0f);
    }
  }

  static void Register() {
    engine::ComponentRegistry::Register<TestWaterSource>("TestWaterSource").Inherit<WaterSpawner>();
  }

 private:
  float accumulator_ = 0.0f;
};

}  // namespace game::test
