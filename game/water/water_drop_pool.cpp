/*
 * Hands out drops, reusing waiting ones before it instantiates the template. Release puts a drop
 * back for Get to take; drops that are out are not tracked, so Dispose does not touch them.
 */
#include "game/water/water_drop_pool.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

WaterDropPool::WaterDropPool(engine::Scene& scene, engine::TemplateRef dropTemplate, engine::Transform* parent,
                             size_t initialCapacity, size_t maxSize, std::function<void(engine::GameObject&)> onCreate)
    : scene_(&scene),
      template_(std::move(dropTemplate)),
      parent_(parent),
      maxSize_(maxSize),
      onCreate_(std::move(onCreate)) {
  free_.reserve(initialCapacity);
}

// Waiting drops are destroyed through the scene pointer, so the scene must outlive the pool.
WaterDropPool::~WaterDropPool() { Dispose(); }

engine::GameObject* WaterDropPool::Get() {
  while (!free_.empty()) {
    engine::GameObject* drop = free_.back().Get();
    free_.pop_back();
    // A waiting drop may have been destroyed meanwhile; such entries are discarded and the search
    // goes on.
    if (drop && !drop->destroyRequested()) {
      drop->SetActive(true);
      return drop;
    }
  }
  if (!template_.IsSet()) {
    engine::Log::Error("WaterDropPool: no drop template");
    return nullptr;
  }
  engine::GameObject* drop = template_.Instantiate(*scene_, parent_.Get());
  if (!drop) return nullptr;  // the instantiation logged why
  ++created_;
  // Runs before activation and not for reused drops, so what it sets must hold across reuse.
  if (onCreate_) onCreate_(*drop);
  drop->SetActive(true);
  return drop;
}

void WaterDropPool::Release(engine::GameObject* drop) {
  if (!drop) return;
  // With maxSize_ 0 nothing is kept and each returned drop is destroyed.
  if (free_.size() >= maxSize_) {
    scene_->Destroy(drop);
    return;
  }
  drop->SetActive(false);
  free_.emplace_back(drop);
}

void WaterDropPool::Dispose() {
  for (const auto& ref : free_) {
    if (engine::GameObject* drop = ref.Get()) scene_->Destroy(drop);
  }
  free_.clear();
}
