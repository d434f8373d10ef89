// The game's water through the real components: a WaterSpawner pours N drops of the
// shared drop template (neighbour search in the shared grid, attraction, trail
// upkeep, contamination contacts) into the drop benchmark's container, stepped by
// the FrameLoop at one physics step per frame. The baseline is the raw Box2D side of
// bench_drops: the same drops (copied pose for pose, radius for radius, velocity for
// velocity once the pour has settled) and the same 5-neighbour cling in a plain loop
// (b2World::QueryAABB, a distance test, ApplyForceToCenter). Both are timed in
// alternating rounds; the medians give microseconds per step and the ratio.
// Last line: max_ratio=<largest ratio over all N>.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/template_ref.h"
#include "game/game_components.h"
#include "game/manager/event_center.h"
#include "game/manager/singleton.h"
#include "game/water/water.h"
#include "game/water/water_spawner.h"
#include "game_drop_snapshot.h"
#include "raw_cling_scene.h"

namespace {

using namespace raw_cling;

// ------------------------------------------------------------------ ours

class OursScene {
 public:
  explicit OursScene(int n) {
    engine::Time::Reset();
    engine::Time::setTargetFrameRate(50);
    engine::PhysicsSettings::ResetToDefaults();
    engine::Random::InitState(11);
    engine::Scene::SetActive(scene_.get());
    Wall({0.0f, -0.5f}, {12.0f, 1.0f});
    Wall({-5.5f, 10.5f}, {1.0f, 21.0f});
    Wall({5.5f, 10.5f}, {1.0f, 21.0f});
    engine::GameObject* map = scene_->CreateGameObject("Map");
    engine::GameObject* head = scene_->CreateGameObject("Shower", &map->transform());
    engine::GameObject* point = scene_->CreateGameObject("SpawnPoint", &head->transform());
    point->transform().SetPosition({0.0f, 19.0f, 0.0f});
    spawner_ = scene_->CreateGameObject("Source", &head->transform())->AddComponent<WaterSpawner>();
    spawner_->maxDrops = n;
    spawner_->spawnInterval = 0.01f;  // 2 drops a frame
    spawner_->dropProbability = 4.5f;
    spawner_->minSize = 0.25f;  // radius 0.1 .. 0.24 with the template's 0.4
    spawner_->maxSize = 0.6f;
    spawner_->flowDirection = {0.0f, -1.0f};
    spawner_->speed = 5.0f;
    spawner_->waterDropTemplate = engine::TemplateRef("WaterDrop");
    loop_->RunFrame();
    EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
  }
  ~OursScene() {
    // Torn down while active: the sources let go of the event hub they found there.
    engine::Scene::SetActive(scene_.get());
    loop_.reset();
    scene_.reset();
    engine::Scene::SetActive(nullptr);
  }
  bool Pouring() const { return spawner_->getDropsSpawned() < spawner_->maxDrops; }
  void Step() {
    engine::Scene::SetActive(scene_.get());
    loop_->RunFrame();
  }
  int Awake() const { return AwakeDropsOf(*scene_); }
  std::vector<DropState> Snapshot() const { return SnapshotOf(scene_->FindObjectsOfType<Water>()); }

 private:
  void Wall(engine::Vector2 c, engine::Vector2 size) {
    engine::GameObject* go = scene_->CreateGameObject("Wall");
    go->transform().SetPosition({c.x, c.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  }
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
  std::unique_ptr<engine::FrameLoop> loop_ = std::make_unique<engine::FrameLoop>(*scene_);
  WaterSpawner* spawner_ = nullptr;
};

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  engine::Layers::ResetToBuiltIn();
  double maxRatio = 0.0;
  for (int n : {300, 1000, 1500}) {
    SingletonRun::BeginNewRun();
    auto ours = std::make_unique<OursScene>(n);
    while (ours->Pouring()) ours->Step();
    for (int i = 0; i < 150; ++i) ours->Step();  // let it settle
    RawScene raw(ours->Snapshot());
    const double estimate = MicrosecondsPerStep(raw, 10);
    MicrosecondsPerStep(*ours, 10);
    const int stepsPerRound = std::clamp(static_cast<int>(kRoundMicroseconds / estimate), 20, 1000);
    std::vector<double> oursTimes, rawTimes;
    for (int round = 0; round < kRounds; ++round) {
      if (round % 2 == 0) {
        oursTimes.push_back(MicrosecondsPerStep(*ours, stepsPerRound));
        rawTimes.push_back(MicrosecondsPerStep(raw, stepsPerRound));
      } else {
        rawTimes.push_back(MicrosecondsPerStep(raw, stepsPerRound));
        oursTimes.push_back(MicrosecondsPerStep(*ours, stepsPerRound));
      }
    }
    const double o = Median(oursTimes), r = Median(rawTimes), ratio = o / r;
    std::printf("  awake: ours %d of %d, raw %d of %d\n", ours->Awake(), n, raw.Awake(), raw.Count());
    maxRatio = std::max(maxRatio, ratio);
    std::printf("N=%4d  ours %8.1f us/step  raw %8.1f us/step  ratio %.3f  ours %.2f us/drop/step\n", n, o, r, ratio,
                o / n);
    std::fflush(stdout);
  }
  std::printf("max_ratio=%.3f\n", maxRatio);
  return 0;
}
