// WaterInHandle: an inlet. Drops that enter its trigger are taken out of the world
// (their collider disabled, their object deactivated: they keep their identity, so
// a character that counted one does not count it again) and queued, oldest first;
// every frame it releases them at a steady rate (_spawnRate x _maxWaterHold drops a
// second, 5 with the defaults) through its outlet (WaterOutHandle). Its gauge is the
// ShowerHeadWater on the child "WaterShow".
#pragma once

#include <cstdint>
#include <deque>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
}

class ShowerHeadWater;
class WaterOutHandle;

class WaterInHandle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _waterOut;
  /// Capacity (drops).
  int32_t _maxWaterHold = 100;

  engine::Ref<WaterOutHandle> _waterOutHandle;
  engine::Ref<ShowerHeadWater> _showerHeadWater;
  int32_t _currentWater = 0;
  float _spawnRate = 0.0f;
  bool isfull = false;
  std::deque<engine::Ref<engine::GameObject>> _waterQueue;
  float spawnAccumulator = 0.0f;

  void decreaseWater(float fraction);

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
