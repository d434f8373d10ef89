// The level session on its own: the water split, the countdown that waits for every
// clean source and restarts on a later one, a death that stops it, the barrier waking
// the characters, and the star rating.
#include "game/level/level.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigid_body_2d.h"
#include "game/character/player.h"
#include "game/manager/event_center.h"
#include "game/water/water_spawner.h"
#include "tests/game/game_fixture.h"

using engine::LogLevel;

namespace {

// The draws act as weights and need not add up to 100: each share except the last is total * draw
// / sum of draws, rounded, and the last is the total less the shares before it. For 10 split by
// {1, 1, 2}, the exact shares are 2.5, 2.5 and 5, but two rounded 2s leave 6 for the last. The
// shares therefore add up to the total in each case, and a total of 0 gives only zeros.
TEST(LevelSplitTest, SharesAreRoundedHalfToEvenAndTheLastTakesTheRest) {
  struct Case {
    int total;
    std::vector<int32_t> draws;
    std::vector<int32_t> shares;
  };
  const std::vector<Case> cases = {
      {100, {50, 25, 25}, {50, 25, 25}}, {100, {1, 1, 1}, {33, 33, 34}},                // 33.33 each, the last gets 34
      {10, {1, 1, 2}, {2, 2, 6}},                                                       // 2.5 goes down to the even 2
      {14, {1, 1, 2}, {4, 4, 6}},                                                       // 3.5 goes up to the even 4
      {0, {7, 80, 13}, {0, 0, 0}},       {90, {100, 100, 100, 100}, {22, 22, 22, 24}},  // 22.5 to 22 three times
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Level::SplitWater(c.total, c.draws), c.shares) << "total " << c.total;
  }
}

// Enough water means at least the need, so 20 of 20 with no bites rates 3, and a need of 0 is met
// by 0 water. One or two bites cost a star and three leave a single one. Falling short without
// bites still gives 2 at 19 of 20, but 1 when no water arrived.
TEST(LevelStarsTest, WaterAndBitesRateTheWin) {
  struct Case {
    int water, bites;
    float need;
    int stars;
  };
  const std::vector<Case> cases = {
      {25, 0, 20, 3}, {20, 0, 20, 3}, {25, 1, 20, 2}, {25, 2, 20, 2}, {25, 3, 20, 1},
      {19, 0, 20, 2}, {0, 0, 20, 1},  {0, 0, 0, 3},   {0, 1, 20, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Level::RateStars(c.water, c.bites, c.need), c.stars)
        << "water " << c.water << ", bites " << c.bites << ", need " << c.need;
  }
}

// The helpers collect what they create in sources and players, and MakeLevel hands over both lists
// as they stand. Characters and sources must therefore be created before the level, and a second
// MakeLevel in one test gets the earlier sources again.
class LevelTest : public game::test::GameFixture {
 protected:
  WaterSpawner* Source(int maxDrops, WaterType type = WaterType::Water) {
    auto* s = scene.CreateGameObject("Source")->AddComponent<WaterSpawner>();
    s->maxDrops = maxDrops;
    s->waterType = type;
    sources.push_back(s);
    return s;
  }
  Player* Character() {
    engine::GameObject* go = scene.CreateGameObject("Bather");
    go->SetTag("Player");
    auto* body = go->AddComponent<engine::RigidBody2D>();
    body->SetGravityScale(0.0f);
    auto* p = go->AddComponent<Player>();
    players.push_back(p);
    return p;
  }
  Level* MakeLevel() {
    auto* level = scene.CreateGameObject("Level")->AddComponent<Level>();
    level->InitLevel(players, sources, 1);
    loop.RunFrame();  // its first frame subscribes
    return level;
  }
  void Publish(CustomEventType type) { EventCenter::Instance()->TriggerEvent(type, 0.0f); }
  // Marks a source as used up without making drops. It copies maxDrops, so call it after
  // MakeLevel, where InitLevel may change the budgets. It publishes nothing; the test sends
  // WaterSpawnerEnd itself.
  void Finish(WaterSpawner* s) { s->dropsSpawned = s->maxDrops; }

  std::vector<WaterSpawner*> sources;
  std::vector<Player*> players;
};

TEST_F(LevelTest, TwoSourcesKeepTheirBudgetsAndDirtyWaterIsSplitButNotCounted) {
  Character();
  Source(40);
  Source(25, WaterType::DirtyWater);
  Level* two = MakeLevel();
  EXPECT_EQ(two->allWaterVolume, 40);
  EXPECT_EQ(sources[0]->maxDrops, 40);
  EXPECT_EQ(sources[1]->maxDrops, 25);

  // The first two sources still hold 40 and 25, so the clean total becomes 40 + 60 = 100. The
  // split is random, which is why only the sum of the three budgets is checked.
  Source(60);
  Level* three = MakeLevel();
  EXPECT_EQ(three->allWaterVolume, 100);
  EXPECT_EQ(sources[0]->maxDrops + sources[1]->maxDrops + sources[2]->maxDrops, 100)
      << "every source takes a share of the clean water, the dirty one too";
}

TEST_F(LevelTest, TheBarrierWakesTheCharacters) {
  Player* p = Character();
  Source(10);
  MakeLevel();
  // Still weightless after the level's first frame, so the change to 1 below can come only from
  // the event.
  EXPECT_EQ(p->GetComponent<engine::RigidBody2D>()->gravityScale(), 0.0f);
  Publish(CustomEventType::CurveBarrierGenerated);
  EXPECT_EQ(p->GetComponent<engine::RigidBody2D>()->gravityScale(), 1.0f);
}

TEST_F(LevelTest, TheCountdownWaitsForEveryCleanSourceAndRestartsOnALaterOne) {
  Character();
  WaterSpawner* a = Source(10);
  WaterSpawner* b = Source(10);
  Source(10, WaterType::DirtyWater);  // never waited for
  Level* level = MakeLevel();
  for (WaterSpawner* s : sources) s->maxDrops = 10;  // undo the random split

  Finish(a);
  Publish(CustomEventType::WaterSpawnerEnd);
  EXPECT_FALSE(level->countdownRunning()) << "b still runs";
  Finish(b);
  // The dirty source has not been finished at this point, yet the countdown must start.
  Publish(CustomEventType::WaterSpawnerEnd);
  ASSERT_TRUE(level->countdownRunning());
  EXPECT_TRUE(log.Has(LogLevel::Info, "倒计时剩余: 7.0秒"));
  // 155 frames are 3.1 seconds; the five spare frames make sure that the third tick has happened.
  // The remaining time still reads exactly 4.0, not 3.9, because it falls in whole seconds.
  loop.RunFrames(50 * 3 + 5);  // three seconds at 50 frames a second
  EXPECT_FLOAT_EQ(level->remainingTime(), 4.0f);
  EXPECT_TRUE(log.Has(LogLevel::Info, "倒计时剩余: 4.0秒"));

  // Another source ending (the same one again here) starts the countdown afresh.
  Publish(CustomEventType::WaterSpawnerEnd);
  EXPECT_FLOAT_EQ(level->remainingTime(), 7.0f);
  // 2.1 seconds after the restart, two ticks bring 7 down to 5. Had the old countdown gone on from
  // 4, it would be well below that.
  loop.RunFrames(50 * 2 + 5);
  EXPECT_FLOAT_EQ(level->remainingTime(), 5.0f);
  EXPECT_FALSE(log.Contains("倒计时结束"));
}

TEST_F(LevelTest, ADeathStopsTheCountdownAndBlocksALaterOne) {
  Character();
  WaterSpawner* a = Source(5);
  Level* level = MakeLevel();
  Finish(a);
  Publish(CustomEventType::WaterSpawnerEnd);
  ASSERT_TRUE(level->countdownRunning());
  Publish(CustomEventType::Die);
  EXPECT_TRUE(level->isDie);
  EXPECT_FALSE(level->countdownRunning());
  // The source is still finished, so without the death this event would start the countdown again.
  Publish(CustomEventType::WaterSpawnerEnd);
  EXPECT_FALSE(level->countdownRunning());
  // Eight seconds outlast the full countdown of seven, so one still running unseen would have
  // logged its end by now.
  loop.RunFrames(50 * 8);
  EXPECT_FALSE(log.Contains("倒计时结束"));
  EXPECT_FALSE(log.Contains("FinishGame"));
}

TEST_F(LevelTest, EventsNoLongerReachADestroyedLevel) {
  Character();
  WaterSpawner* a = Source(5);
  Level* level = MakeLevel();
  // The raw pointer must not be used once the level is gone; the Ref turns false instead, which
  // shows that the destroy queued below has taken place within the frame.
  engine::Ref<Level> ref(level);
  scene.Destroy(&level->gameObject());
  loop.RunFrame();
  ASSERT_FALSE(ref);
  // With its only clean source finished, a living level would answer the next event by logging the
  // countdown, so the missing line shows that the handler is gone.
  Finish(a);
  Publish(CustomEventType::WaterSpawnerEnd);
  Publish(CustomEventType::Die);
  EXPECT_FALSE(log.Contains("倒计时剩余"));
}

}  // namespace
