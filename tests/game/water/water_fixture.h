// A small map for water tests: a map root, a source object under a parent that holds
// the "SpawnPoint", the real drop templates, and helpers to start the water (the
// barrier's event) and to find the live drops under the shared holder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/template_ref.h"
#include "game/game_fixture.h"
#include "game/manager/event_center.h"
#include "game/water/water.h"
#include "game/water/water_spawner.h"

namespace game::test {

class WaterFixture : public GameFixture {
 protected:
  WaterFixture() {
    engine::RegisterEngineComponents();
    engine::Layers::Define(4, "Water");
    engine::Layers::Define(6, "Player");
    map = scene.CreateGameObject("Map");
  }

  /// A source under its own parent (with "SpawnPoint" at spawnAt) under the map.
  WaterSpawner* AddSource(const std::string& name, int32_t budget, float interval, WaterType type = WaterType::Water,
                          engine::Vector2 spawnAt = {0.0f, 5.0f}, float parentScaleX = 1.0f) {
    engine::GameObject* parent = scene.CreateGameObject(name, &map->transform());
    parent->transform().SetLocalScale({parentScaleX, 1.0f, 1.0f});
    engine::GameObject* point = scene.CreateGameObject("SpawnPoint", &parent->transform());
    point->transform().SetPosition({spawnAt.x, spawnAt.y, 0.0f});
    engine::GameObject* source = scene.CreateGameObject("Source", &parent->transform());
    auto* s = source->AddComponent<WaterSpawner>();
    s->maxDrops = budget;
    s->spawnInterval = interval;
    s->waterType = type;
    s->waterDropTemplate = engine::TemplateRef(type == WaterType::DirtyWater ? "DirtyWaterDrop" : "WaterDrop");
    return s;
  }

  void StartWater() { EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f); }

  /// Live drops (clean and dirty) under the shared holder.
  std::vector<Water*> Drops() const {
    std::vector<Water*> out;
    if (engine::GameObject* holder = WaterSpawner::waterHolder.Get()) {
      for (engine::Transform* t : holder->transform().children()) {
        if (t->gameObject().destroyRequested() || !t->gameObject().activeInHierarchy()) continue;
        if (Water* w = t->gameObject().GetComponent<Water>()) out.push_back(w);
      }
    }
    return out;
  }

  engine::GameObject* map = nullptr;
};

}  // namespace game::test
