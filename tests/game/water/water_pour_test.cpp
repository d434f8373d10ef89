// Whole pours through the real spawner, drops and physics: a closed container holds
// its water, the count of live drops is always what was emitted less what the rules
// removed, and the same seed gives the same poses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/random.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "game/water/water_drops.h"
#include "game/water/water_fixture.h"

namespace {

// Counts drops entering a trigger (the lava below destroys each of them).
class EntryCounter : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    if (other.gameObject().GetComponent<Water>()) ++entered;
  }
  int entered = 0;
};

constexpr float kHalfWidth = 3.0f;  // inner half-width of the container
constexpr float kHeight = 20.0f;    // inner height

// A closed box (floor, two walls, a lid) with a source near its top; optionally a
// small lava block on a ledge near the right wall that takes some of the drops.
struct Pour {
  Pour(engine::Scene& scene, engine::GameObject* map, int budget, bool lava) {
    Box(scene, "Floor", {0.0f, -0.5f}, {2.0f * kHalfWidth + 2.0f, 1.0f});
    Box(scene, "Lid", {0.0f, kHeight + 0.5f}, {2.0f * kHalfWidth + 2.0f, 1.0f});
    Box(scene, "LeftWall", {-kHalfWidth - 0.5f, kHeight / 2.0f}, {1.0f, kHeight + 2.0f});
    Box(scene, "RightWall", {kHalfWidth + 0.5f, kHeight / 2.0f}, {1.0f, kHeight + 2.0f});
    if (lava) {
      engine::GameObject* l = Box(scene, "Lava", {2.6f, 15.0f}, {0.8f, 0.4f});
      l->SetTag("Lava");
      l->GetComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
      lavaCounter = l->AddComponent<EntryCounter>();
    }
    engine::GameObject* head = scene.CreateGameObject("Shower", &map->transform());
    engine::GameObject* point = scene.CreateGameObject("SpawnPoint", &head->transform());
    point->transform().SetPosition({0.0f, kHeight - 1.0f, 0.0f});
    engine::GameObject* source = scene.CreateGameObject("Source", &head->transform());
    spawner = source->AddComponent<WaterSpawner>();
    spawner->maxDrops = budget;
    spawner->spawnInterval = 0.002f;  // 10 drops a frame at 50 fps
    spawner->dropProbability = 2.8f;
    spawner->flowDirection = {0.0f, -1.0f};
    spawner->speed = 1.0f;
    spawner->waterDropTemplate = engine::TemplateRef("WaterDrop");
  }
  static engine::GameObject* Box(engine::Scene& scene, const char* name, engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* go = scene.CreateGameObject(name);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
  }
  WaterSpawner* spawner = nullptr;
  EntryCounter* lavaCounter = nullptr;
};

uint64_t PoseDigest(const std::vector<Water*>& drops) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the raw bits of every pose
  for (Water* d : drops) {
    const engine::Vector2 p = d->rb->position();
    const float v[3] = {p.x, p.y, d->rb->rotation()};
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, v, sizeof v);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

struct WaterPourTest : game::test::WaterFixture {};

}  // namespace

TEST_F(WaterPourTest, AThousandDropsStayInAClosedContainerForAMinuteAndNoneGoesUncounted) {
  Pour pour(scene, map, 1000, true);
  loop.RunFrame();
  StartWater();
  WaterDrops& drops = WaterDrops::Of(scene);
  const float slack = 0.05f;  // a resting pile presses into a wall by a few thousandths
  int outside = 0;
  for (int frame = 0; frame < 60 * 50; ++frame) {
    loop.RunFrame();
    const int removed = pour.lavaCounter->entered;
    ASSERT_EQ(drops.count(), pour.spawner->getDropsSpawned() - removed) << "frame " << frame;
    if (frame % 10 != 0 && frame < 60 * 50 - 1) continue;
    for (Water* d : Drops()) {
      const engine::Vector2 p = d->rb->position();
      if (std::fabs(p.x) > kHalfWidth + slack || p.y < -slack || p.y > kHeight + slack) ++outside;
    }
  }
  EXPECT_EQ(pour.spawner->getDropsSpawned(), 1000);
  EXPECT_GT(pour.lavaCounter->entered, 0);
  EXPECT_LT(pour.lavaCounter->entered, 500);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(static_cast<int>(Drops().size()), 1000 - pour.lavaCounter->entered);
}

TEST_F(WaterPourTest, TheSameSeedGivesTheSamePosesAfterTwentySeconds) {
  auto run = [](uint32_t seed) {
    engine::Time::Reset();
    engine::Time::setTargetFrameRate(50);
    engine::Random::InitState(seed);
    auto scene = std::make_unique<engine::Scene>();
    engine::FrameLoop loop(*scene);
    engine::Scene::SetActive(scene.get());
    engine::GameObject* map = scene->CreateGameObject("Map");
    Pour pour(*scene, map, 300, false);
    loop.RunFrame();
    EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
    loop.RunFrames(20 * 50);
    std::vector<Water*> drops = scene->FindObjectsOfType<Water>();
    EXPECT_EQ(drops.size(), 300u);
    const uint64_t digest = PoseDigest(drops);
    scene.reset();  // while active: the managers it holds go with it
    engine::Scene::SetActive(nullptr);
    return digest;
  };
  const uint64_t a = run(42), b = run(42), c = run(43);
  engine::Scene::SetActive(&scene);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}
