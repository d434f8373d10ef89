// Mosquitoes and their nest in real headless scenes: the nest waits for the barrier and
// then releases ten at 0.1 s, mosquitoes bite an unprotected character to death, a
// closed barrier saves it, only Simple mosquitoes fly, and a nest boxed in by walls
// releases at its own position with a warning.
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/project_settings.h"
#include "engine/scene/layers.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "game/character/player.h"
#include "game/drawing/barrier_physics_controller.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_spawner.h"
#include "game/manager/event_center.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vector2;

class EnemyTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::RegisterEngineComponents();
    events = EventCenter::Instance();
    events->Subscribe(CustomEventType::Die, [this](float) { ++dies; });
  }

  engine::GameObject* Spawn(const char* address, Vector2 at) {
    engine::GameObject* go = engine::Templates::InstantiateAddress(scene, address);
    EXPECT_NE(go, nullptr) << engine::Templates::LastError();
    go->transform().SetPosition({at.x, at.y, 0.0f});
    return go;
  }
  engine::GameObject* Box(const char* tag, Vector2 at, Vector2 size, float degrees = 0.0f) {
    engine::GameObject* go = scene.CreateGameObject(tag);
    go->SetTag(tag);
    go->transform().SetPosition({at.x, at.y, 0.0f});
    go->transform().SetRotation(degrees);
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
  }
  Player* Bather(Vector2 at) {
    Box("Untagged", {at.x, at.y - 1.2f}, {6.0f, 0.5f});  // the floor it stands on
    Player* p = Spawn("Player", at)->GetComponent<Player>();
    return p;
  }
  void StartLevel() {
    loop.RunFrame();  // everything has started and subscribed
    events->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
  }

  EventCenter* events = nullptr;
  int dies = 0;
};

TEST_F(EnemyTest, TheNestReleasesTenAtATenthOfASecondOnlyAfterTheBarrier) {
  Bather({4.0f, 0.0f});
  EnemySpawner* nest = Spawn("MosquitoNest", {-4.0f, 0.0f})->GetComponent<EnemySpawner>();
  loop.RunFrames(100);
  EXPECT_TRUE(nest->released().empty());
  EXPECT_FALSE(nest->isStart);
  StartLevel();
  std::vector<double> times;
  const double start = engine::Time::time();
  size_t seen = 0;
  loop.RunWhile([&] {
    if (nest->released().size() != seen) {
      seen = nest->released().size();
      times.push_back(engine::Time::time() - start);
    }
    return engine::Time::time() - start < 2.0;
  });
  ASSERT_EQ(nest->released().size(), 10u);
  EXPECT_EQ(nest->maxEnemyCount, 0);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 0.021) << i;
  for (const engine::Ref<Enemy>& e : nest->released()) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->enemyType, EnemyType::Simple);
    EXPECT_FLOAT_EQ(e->transform().position().z, -1.0f);
  }
}

TEST_F(EnemyTest, ANestBitesAnUnprotectedCharacterToDeath) {
  Player* bather = Bather({3.0f, 0.0f});
  Spawn("MosquitoNest", {-3.0f, 1.0f});
  StartLevel();
  const double t0 = engine::Time::time();
  loop.RunWhile([&] { return !bather->_isDie && engine::Time::time() - t0 < 15.0; });
  EXPECT_TRUE(bather->_isDie);
  EXPECT_EQ(bather->enemyNum, 3);
  EXPECT_EQ(bather->currentState, PlayerAnimationState::Death);
  EXPECT_EQ(dies, 1);
}

TEST_F(EnemyTest, ABarrierAroundTheCharacterSavesIt) {
  Player* bather = Bather({3.0f, 0.0f});
  // A closed dome of barrier boards over the character's floor.
  Box("Barrier", {3.0f, 1.3f}, {3.4f, 0.2f});
  Box("Barrier", {1.4f, 0.05f}, {0.2f, 2.6f});
  Box("Barrier", {4.6f, 0.05f}, {0.2f, 2.6f});
  EnemySpawner* nest = Spawn("MosquitoNest", {-3.0f, 1.0f})->GetComponent<EnemySpawner>();
  StartLevel();
  const double t0 = engine::Time::time();
  loop.RunWhile([&] { return engine::Time::time() - t0 < 8.0; });
  EXPECT_EQ(nest->released().size(), 10u);
  EXPECT_FALSE(bather->_isDie);
  EXPECT_EQ(bather->enemyNum, 0);
  // They kept coming: every mosquito is chasing or backing off, none idle.
  int bouncedOrChasing = 0;
  for (const engine::Ref<Enemy>& e : nest->released())
    if (e && (e->currentStatue() == EnemyStatue::Chasing || e->currentStatue() == EnemyStatue::Bouncing))
      ++bouncedOrChasing;
  EXPECT_EQ(bouncedOrChasing, 10);
  EXPECT_EQ(dies, 0);
}

TEST_F(EnemyTest, AMosquitoHittingABarrierPushesItThroughItsController) {
  Bather({3.0f, 0.0f});
  engine::GameObject* board = Box("Barrier", {0.5f, 0.0f}, {0.2f, 3.0f});
  auto* rb = board->AddComponent<engine::RigidBody2D>();
  rb->SetGravityScale(0.0f);
  auto* controller = board->AddComponent<BarrierPhysicsController>();
  Enemy* mosquito = Spawn("Mosquito", {-2.0f, 0.0f})->GetComponent<Enemy>();
  loop.RunWhile([&] { return mosquito->currentStatue() != EnemyStatue::Bouncing && engine::Time::frameCount() < 300; });
  ASSERT_EQ(mosquito->currentStatue(), EnemyStatue::Bouncing);
  EXPECT_TRUE(controller->isApplyingForce());  // the hit went through the barrier's spread
  loop.RunFrames(20);
  EXPECT_GT(board->transform().position().x, 0.5f);  // pushed away from the mosquito, towards +x
  loop.RunFrames(40);
  EXPECT_NE(mosquito->currentStatue(), EnemyStatue::patroling);
}

TEST_F(EnemyTest, OnlySimpleMosquitoesFlyAndOthersStayBouncingAfterAHit) {
  Bather({3.0f, 0.0f});
  Enemy* guard = Spawn("Mosquito", {-2.0f, 0.0f})->GetComponent<Enemy>();
  guard->enemyType = EnemyType::Guardian;
  Enemy* simple = Spawn("Mosquito", {-2.0f, 3.0f})->GetComponent<Enemy>();
  loop.RunFrames(50);
  EXPECT_EQ(guard->currentStatue(), EnemyStatue::Chasing);
  EXPECT_NEAR(guard->transform().position().x, -2.0f, 1e-3f);
  EXPECT_GT(simple->transform().position().x, -1.5f);
  // The guardian faces its target: its forward (art faces -x, flipped) points at it.
  EXPECT_FLOAT_EQ(guard->transform().localScale().x, -1.0f);
  // A box pushed into it: a collision while chasing; it stays Bouncing for good.
  engine::GameObject* board = Box("Untagged", {-1.0f, 0.0f}, {0.3f, 1.0f});
  board->AddComponent<engine::RigidBody2D>()->SetGravityScale(0.0f);
  board->GetComponent<engine::RigidBody2D>()->SetVelocity({-3.0f, 0.0f});
  loop.RunFrames(60);
  EXPECT_EQ(guard->currentStatue(), EnemyStatue::Bouncing);
  EXPECT_FALSE(guard->isFirstAtk);
}

// The swerve limit of a back-off from a character follows the direction from the
// character to the mosquito: within 30 degrees of horizontal only 1 degree either way.
TEST(EnemySwerveLimit, HorizontalHitsAllowOneDegreeOthersTen) {
  struct Row {
    Vector2 fromCharacter;
    float limit;
  };
  const Row rows[] = {{{1.0f, 0.0f}, 1.0f},   {{-1.0f, 0.0f}, 1.0f},  {{1.0f, 0.5f}, 1.0f},  // 26.6 degrees
                      {{1.0f, 0.6f}, 10.0f},  {{0.0f, 1.0f}, 10.0f},  {{0.3f, -1.0f}, 10.0f},
                      {{-1.0f, 0.6f}, 10.0f}, {{-1.0f, -0.5f}, 1.0f}, {{0.0f, 0.0f}, 1.0f}};  // degenerate
  for (const Row& row : rows)
    EXPECT_FLOAT_EQ(Enemy::CharacterSwerveLimit(row.fromCharacter), row.limit)
        << row.fromCharacter.x << ", " << row.fromCharacter.y;
}

// Every frame of real back-offs: the swerve stays within its limits and a new one is
// drawn only once the last is within 15 degrees. An obstacle's back-off turns 45..180
// degrees to the side chosen at the first attack and, easing over half a second, never
// comes near enough to draw again; a character's, within +-1 (from the side) or +-10
// (from above), is drawn anew every frame.
TEST_F(EnemyTest, BackOffSwervesStayWithinTheirLimitsAndAreRedrawnOnlyNearTheTarget) {
  struct Case {
    const char* what;
    Vector2 mosquito;
    bool obstacle;
    float low, high;  // bounds of |target| on the chosen side (obstacles) or either way
  };
  const Case cases[] = {{"an obstacle", {-2.0f, 0.0f}, true, 45.0f, 180.0f},
                        {"a character from the side", {0.5f, 0.0f}, false, 0.0f, 1.0f},
                        {"a character from above", {3.0f, 3.0f}, false, 0.0f, 10.0f}};
  float x = 0.0f;  // each case far from the others: a mosquito chases the nearest character
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 100.0f;
    Player* bather = Bather({x + 3.0f, 0.0f});
    bather->bitLimit = 100;
    if (c.obstacle) {
      // Not on Default: a Default contact would end the back-off at once.
      engine::GameObject* wall = Box("Untagged", {x, 0.0f}, {0.3f, 4.0f});
      wall->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
    }
    Enemy* mosquito = Spawn("Mosquito", {x + c.mosquito.x, c.mosquito.y})->GetComponent<Enemy>();
    const int64_t start = engine::Time::frameCount();
    loop.RunWhile([&] {
      return mosquito->currentStatue() != EnemyStatue::Bouncing && engine::Time::frameCount() - start < 400;
    });
    ASSERT_EQ(mosquito->currentStatue(), EnemyStatue::Bouncing);
    const bool clockwise = mosquito->clockwise;
    float angle = 0.0f, target = 0.0f;  // before the first frame of the back-off
    int frames = 0, draws = 0;
    while (mosquito->backUpRoutine.valid() && frames < 40) {
      loop.RunFrame();
      if (!mosquito->backUpRoutine.valid()) break;
      ++frames;
      const float newTarget = mosquito->swerveTarget();
      if (newTarget != target) {
        ++draws;
        EXPECT_LT(std::fabs(target - angle), 15.0f) << "redrawn far from the last target, frame " << frames;
      }
      target = newTarget;
      angle = mosquito->swerveAngle();
      if (c.obstacle) {
        EXPECT_GE(clockwise ? target : -target, c.low);
        EXPECT_LE(clockwise ? target : -target, c.high);
      } else {
        EXPECT_LE(std::fabs(target), c.high);
        EXPECT_LE(std::fabs(angle), c.high);
      }
    }
    EXPECT_GT(frames, 5);
    if (c.obstacle)
      EXPECT_EQ(draws, 1);
    else
      EXPECT_GE(draws, frames - 1);
    EXPECT_EQ(mosquito->clockwise, clockwise);  // the side stays
  }
}

// The side of the swerve is chosen once, at the first attack; only the first back-off
// from below a character may turn it over, and none after.
TEST_F(EnemyTest, TheSwerveSideIsKeptAfterTheFirstBackOffFromBelow) {
  Player* bather = Bather({0.0f, 0.0f});
  bather->bitLimit = 100;
  // Without the floor, a mosquito below the character: every hit comes from below.
  for (engine::GameObject* go : scene.FindGameObjectsWithTag("Untagged")) scene.Destroy(go);
  Enemy* mosquito = Spawn("Mosquito", {0.3f, -2.0f})->GetComponent<Enemy>();
  loop.RunWhile([&] { return mosquito->isFirstAtk && engine::Time::frameCount() < 400; });
  ASSERT_FALSE(mosquito->isFirstAtk);
  loop.RunWhile([&] { return !mosquito->isSwitched && engine::Time::frameCount() < 400; });
  ASSERT_TRUE(mosquito->isSwitched);
  const bool side = mosquito->clockwise;
  const int bites = bather->enemyNum;
  loop.RunWhile([&] { return bather->enemyNum < bites + 4 && engine::Time::frameCount() < 1200; });
  EXPECT_GE(bather->enemyNum, bites + 4);
  EXPECT_EQ(mosquito->clockwise, side);
}

TEST_F(EnemyTest, ABoxedInNestReleasesAtItsOwnPositionWithAWarning) {
  Bather({6.0f, 0.0f});
  Box("Untagged", {-4.0f, 0.0f}, {20.0f, 20.0f});
  EnemySpawner* nest = Spawn("MosquitoNest", {-4.0f, 0.0f})->GetComponent<EnemySpawner>();
  nest->maxEnemyCount = 1;
  StartLevel();
  loop.RunWhile([&] { return nest->released().empty() && engine::Time::frameCount() < 100; });
  ASSERT_EQ(nest->released().size(), 1u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Failed to find valid spawn position after 20 attempts"));
  EXPECT_NEAR(nest->released()[0]->transform().position().x, -4.0f, 0.05f);
}

}  // namespace
