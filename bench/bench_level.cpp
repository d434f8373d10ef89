// A level's scene through the real components: two bathing characters (the Player
// template with its skeleton, trigger, idle routine and feet IK), a mosquito nest
// releasing 10 mosquitoes that chase and bite them, a patrolling spike block and a
// patrolling wall, and a WaterSpawner pouring 1,000 drops of the shared drop template
// into the container, stepped by the FrameLoop at one physics step per frame (update
// and physics, no rendering). The baseline is raw Box2D with the same drops (copied
// pose for pose once the pour has settled) and the same 5-neighbour cling, as in
// bench_water; characters, mosquitoes and hazards are few, so their cost should not
// show. Both are timed in alternating rounds; the medians give microseconds per step.
// Then the heaviest shipped level (the most drops in its sources' budgets) played as
// `bathline play` plays it, with its hint line drawn by the scripted pointer, timed
// once its sources are spent against raw Box2D holding the same live drops, the same
// cling and static copies of the level's other bodies.
// Last line: ratio=<ours / raw> for the shipped level.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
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
#include "engine/loop/project_settings.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "game/character/player.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_spawner.h"
#include "engine/templates/template_ref.h"
#include "game/game_components.h"
#include "game/manager/event_center.h"
#include "game/manager/singleton.h"
#include "game/water/water.h"
#include "game/water/water_spawner.h"
#include "engine/assets/asset_loader.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/drawing/stroke_file.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/water/water_camera.h"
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
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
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
    // Two characters on the floor among the water, kept reacting for the whole run.
    for (float x : {-3.0f, 3.0f}) {
      Player* p = Spawn("Player", {x, 0.8f})->GetComponent<Player>();
      p->WaterNeedTotal = 1e9f;
      p->bitLimit = 1000000;
      players_.push_back(p);
    }
    nest_ = Spawn("MosquitoNest", {0.0f, 16.0f})->GetComponent<EnemySpawner>();
    // The two moving hazards patrol beside the container.
    Spawn("MoveStab", {9.0f, 4.0f});
    Spawn("MoveWall", {13.0f, 4.0f});
    loop_->RunFrame();
    for (Player* p : players_) p->GetComponent<engine::RigidBody2D>()->SetGravityScale(1.0f);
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
  int Mosquitoes() const { return static_cast<int>(nest_->released().size()); }
  int Bites() const {
    int n = 0;
    for (Player* p : players_) n += p->enemyNum;
    return n;
  }
  int WaterReceived() const {
    int n = 0;
    for (Player* p : players_) n += p->waterNum;
    return n;
  }
  void Step() {
    engine::Scene::SetActive(scene_.get());
    loop_->RunFrame();
  }
  int Awake() const { return AwakeDropsOf(*scene_); }
  std::vector<DropState> Snapshot() const { return SnapshotOf(scene_->FindObjectsOfType<Water>()); }

 private:
  engine::GameObject* Spawn(const char* address, engine::Vector2 at) {
    engine::GameObject* go = engine::Templates::InstantiateAddress(*scene_, address);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    return go;
  }
  void Wall(engine::Vector2 c, engine::Vector2 size) {
    engine::GameObject* go = scene_->CreateGameObject("Wall");
    go->transform().SetPosition({c.x, c.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  }
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
  std::unique_ptr<engine::FrameLoop> loop_ = std::make_unique<engine::FrameLoop>(*scene_);
  WaterSpawner* spawner_ = nullptr;
  EnemySpawner* nest_ = nullptr;
  std::vector<Player*> players_;
};

// ------------------------------------------------------- a shipped level

// A shipped level as `bathline play` runs it: "Line" and "map/" + Prefab, the hint line
// drawn through the scripted pointer, the characters woken by the barrier, stepped at
// one physics step per frame. No rendering, as in the headless play.
class ShippedLevel {
 public:
  ShippedLevel(const std::string& prefab, const std::string& hintName) {
    engine::Time::Reset();
    engine::Time::setTargetFrameRate(50);
    engine::Input::Reset();
    engine::Input::SetScreenSize(540, 960);
    engine::Random::InitState(1);
    engine::Scene::SetActive(scene_.get());
    WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();
    input_ = scene_->AddSystem(std::make_unique<engine::InputSystem>());
    engine::Templates::InstantiateAddress(*scene_, "Line");
    map_ = engine::Templates::InstantiateAddress(*scene_, "map/" + prefab);
    if (!map_) return;
    for (WaterCamera* wc : map_->GetComponentsInChildren<WaterCamera>()) wc->SetEnabled(false);
    for (Player* p : map_->GetComponentsInChildren<Player>()) players_.emplace_back(p);
    for (WaterSpawner* w : map_->GetComponentsInChildren<WaterSpawner>()) sources_.emplace_back(w);
    EventCenter::Instance()->Subscribe(CustomEventType::CurveBarrierGenerated, EventCenter::Handler([this](float) {
                                         for (auto& p : players_)
                                           if (Player* pl = p.Get())
                                             if (auto* rb = pl->GetComponent<engine::RigidBody2D>())
                                               rb->SetGravityScale(1.0f);
                                       }),
                                       static_cast<const engine::Object*>(map_));
    loop_->RunFrame();
    std::string error;
    auto asset = engine::AssetLoader::Instance().LoadNow(HintLineData2D::AddressOf(hintName), error);
    std::optional<HintLineData2D> hint = asset ? HintLineData2D::FromAsset(*asset) : std::nullopt;
    engine::Camera* camera = engine::Camera::main();
    if (!hint || !camera) return;
    const StrokeFile stroke = StrokeFile::FromHintLine(*hint, 0.3f, 50);
    input_->Play(stroke.ToScriptedPointer(*camera, 50));
    for (size_t i = 0; i < stroke.points.size() + 3; ++i) loop_->RunFrame();
    ready_ = true;
  }
  ~ShippedLevel() {
    engine::Scene::SetActive(scene_.get());
    WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();
    loop_.reset();
    scene_.reset();
    engine::Scene::SetActive(nullptr);
  }
  bool ready() const { return ready_; }
  int Budget() const {
    int n = 0;
    for (const auto& s : sources_)
      if (const WaterSpawner* w = s.Get()) n += w->maxDrops;
    return n;
  }
  bool Pouring() const {
    for (const auto& s : sources_)
      if (const WaterSpawner* w = s.Get(); w && w->dropsSpawned < w->maxDrops) return true;
    return false;
  }
  void Step() {
    engine::Scene::SetActive(scene_.get());
    loop_->RunFrame();
  }
  std::vector<Water*> LiveDrops() const {
    std::vector<Water*> out;
    for (Water* w : scene_->FindObjectsOfType<Water>())
      if (w->gameObject().activeInHierarchy() && w->rb && w->rb->body()) out.push_back(w);
    return out;
  }
  std::vector<DropState> Snapshot() const { return SnapshotOf(LiveDrops()); }
  std::vector<const b2Body*> DropBodies() const {
    std::vector<const b2Body*> out;
    for (Water* w : scene_->FindObjectsOfType<Water>())
      if (w->rb && w->rb->body()) out.push_back(w->rb->body());
    return out;
  }
  const b2World& World() const { return engine::PhysicsWorld::Of(*scene_).world(); }
  int WaterReceived() const {
    int n = 0;
    for (const auto& p : players_)
      if (const Player* pl = p.Get()) n += pl->waterNum;
    return n;
  }

 private:
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
  std::unique_ptr<engine::FrameLoop> loop_ = std::make_unique<engine::FrameLoop>(*scene_);
  engine::InputSystem* input_ = nullptr;
  engine::GameObject* map_ = nullptr;
  std::vector<engine::Ref<Player>> players_;
  std::vector<engine::Ref<WaterSpawner>> sources_;
  bool ready_ = false;
};

struct LevelRow {
  std::string prefab, hint;
};

// The shipped level whose clean and dirty sources pour the most drops.
std::optional<LevelRow> HeaviestLevel(int& budget) {
  std::string error;
  auto table = engine::AssetLoader::Instance().LoadNow("tables/tbmap", error);
  const nlohmann::json rows = table ? nlohmann::json::parse(table->text, nullptr, false) : nlohmann::json();
  std::optional<LevelRow> best;
  budget = 0;
  if (!rows.is_array()) return best;
  for (const nlohmann::json& row : rows) {
    if (!row.is_object() || !row.contains("Prefab") || !row["Prefab"].is_string() || !row.contains("HintLineData") ||
        !row["HintLineData"].is_string())
      continue;
    LevelRow r{row["Prefab"], row["HintLineData"]};
    SingletonRun::BeginNewRun();
    const int drops = ShippedLevel(r.prefab, r.hint).Budget();
    if (drops > budget) {
      budget = drops;
      best = r;
    }
  }
  return best;
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  constexpr int n = 1000;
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
  std::printf("  level: %d mosquitoes out, %d bites, %d drops received by the characters\n", ours->Mosquitoes(),
              ours->Bites(), ours->WaterReceived());
  std::printf("  awake: ours %d of %d drops, raw %d of %d\n", ours->Awake(), n, raw.Awake(), raw.Count());
  std::printf("N=%4d  ours %8.1f us/step  raw %8.1f us/step  ours %.2f us/drop/step  (container ratio %.3f)\n", n, o, r,
              o / n, ratio);
  ours.reset();

  // The heaviest shipped level with its hint: timed from the moment its sources are
  // spent (the most drops in play) against raw Box2D holding the same live drops among
  // copies of the level's bodies, with the same cling.
  int budget = 0;
  std::optional<LevelRow> heaviest = HeaviestLevel(budget);
  if (!heaviest) {
    std::printf("no shipped level could be built\nratio=0\n");
    return 1;
  }
  SingletonRun::BeginNewRun();
  ShippedLevel level(heaviest->prefab, heaviest->hint);
  if (!level.ready()) {
    std::printf("%s could not be played with its hint\nratio=0\n", heaviest->prefab.c_str());
    return 1;
  }
  for (int i = 0; i < 50 * 60 && level.Pouring(); ++i) level.Step();
  const int live = static_cast<int>(level.LiveDrops().size());
  RawScene rawLevel(level.Snapshot(), level.World(), level.DropBodies());
  const double levelEstimate = MicrosecondsPerStep(rawLevel, 10);
  MicrosecondsPerStep(level, 10);
  const int levelSteps = std::clamp(static_cast<int>(kRoundMicroseconds / levelEstimate), 20, 200);
  std::vector<double> levelTimes, rawLevelTimes;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      levelTimes.push_back(MicrosecondsPerStep(level, levelSteps));
      rawLevelTimes.push_back(MicrosecondsPerStep(rawLevel, levelSteps));
    } else {
      rawLevelTimes.push_back(MicrosecondsPerStep(rawLevel, levelSteps));
      levelTimes.push_back(MicrosecondsPerStep(level, levelSteps));
    }
  }
  const double lo = Median(levelTimes), lr = Median(rawLevelTimes);
  std::printf("  %s (heaviest shipped level, %d drops poured): %d live drops when timed, %d received\n",
              heaviest->prefab.c_str(), budget, live, level.WaterReceived());
  std::printf("%s  ours %8.1f us/step  raw %8.1f us/step\n", heaviest->prefab.c_str(), lo, lr);
  std::printf("ratio=%.3f\n", lo / lr);
  return 0;
}
