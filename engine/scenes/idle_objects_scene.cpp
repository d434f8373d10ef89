#include "engine/scenes/idle_objects_scene.h"

#include <vector>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// A compiler barrier: the call cannot be proven to do nothing.
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

class Idle : public Component {
 public:
  void Update() override { ClobberMemory(); }
};

class PlainIdle final : public IdleObjectsScene::PlainThing {
 public:
  void Update() override { ClobberMemory(); }
};

}  // namespace

void IdleObjectsScene::Build(Scene& scene, int count) {
  // All objects first, then their components, as a level's objects are laid out.
  std::vector<GameObject*> objects;
  for (int i = 0; i < count; ++i) objects.push_back(scene.CreateGameObject("o"));
  for (GameObject* go : objects) go->AddComponent<Idle>();
}

std::unique_ptr<IdleObjectsScene::PlainThing> IdleObjectsScene::MakePlainThing() {
  return std::make_unique<PlainIdle>();
}

}  // namespace engine
