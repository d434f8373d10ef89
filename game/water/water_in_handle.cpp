/*
 * Turns drops that touch the trigger into a held stock and pays it out again in whole drops over
 * time. OnTriggerEnter2D adds to the queue, the count and the gauge; Update takes the same batch
 * off all three, so they must be changed together. Start looks up the outlet and the gauge both
 * rely on.
 */
#include "game/water/water_in_handle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/game_object.h"
#include "game/water/shower_head_water.h"
#include "game/water/water.h"
#include "game/water/water_out_handle.h"

namespace {
// The drops' layer, "Water", by number as the inlet tests it.
constexpr int kWaterLayer = 4;
}  // namespace

void WaterInHandle::Start() {
  if (engine::GameObject* out = _waterOut.Get()) _waterOutHandle = out->GetComponentInChildren<WaterOutHandle>(true);
  if (engine::Transform* show = transform().Find("WaterShow")) {
    _showerHeadWater = show->gameObject().GetComponent<ShowerHeadWater>();
  }
  // Copied once: a later change of the outlet's rate has no effect here.
  if (WaterOutHandle* outlet = _waterOutHandle.Get()) _spawnRate = outlet->spawnRate;
}

void WaterInHandle::decreaseWater(float fraction) {
  if (ShowerHeadWater* gauge = _showerHeadWater.Get()) gauge->consumeWater(fraction);
}

void WaterInHandle::OnTriggerEnter2D(engine::Collider2D& other) {
  if (isfull) return;
  engine::GameObject& drop = other.gameObject();
  if (drop.layer() != kWaterLayer || !drop.GetComponent<Water>()) return;
  _waterQueue.emplace_back(&drop);
  if (ShowerHeadWater* gauge = _showerHeadWater.Get(); gauge && _maxWaterHold > 0) {
    // One drop's share of the gauge, 0.01 at a capacity of 100; Update takes off the same share
    // per released drop.
    gauge->increaseWater(1.0f / static_cast<float>(_maxWaterHold));
  }
  ++_currentWater;
  other.SetEnabled(false);
  drop.SetActive(false);
}

void WaterInHandle::Update() {
  // Capture stops only once the inlet holds one more than its capacity.
  isfull = _currentWater > _maxWaterHold;
  // Without an outlet the drops stay held rather than vanish.
  if (_currentWater <= 0 || _waterQueue.empty() || !_waterOutHandle) return;
  // Fractions carry over between frames: at 5 drops a second and 0.02 s a frame it gains 0.1, so a
  // drop leaves about every tenth frame. It stands still while nothing is held, so an idle inlet
  // saves up no burst.
  spawnAccumulator += _spawnRate * static_cast<float>(_maxWaterHold) * engine::Time::deltaTime();
  int32_t count = static_cast<int32_t>(std::floor(spawnAccumulator));
  if (count <= 0) return;
  count = std::min(count, _currentWater);
  std::vector<engine::Ref<engine::GameObject>> batch;
  batch.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && !_waterQueue.empty(); ++i) {
    batch.push_back(std::move(_waterQueue.front()));
    _waterQueue.pop_front();
  }
  if (WaterOutHandle* outlet = _waterOutHandle.Get()) outlet->WaterQueueSpawn(batch);
  spawnAccumulator -= static_cast<float>(count);
  // Drops destroyed while queued count too, though the outlet skips them.
  _currentWater -= count;
  if (_maxWaterHold > 0) decreaseWater(static_cast<float>(count) / static_cast<float>(_maxWaterHold));
}
