/*
 * Pours water from one or two sources and checks how many drops come out, in which frame the end
 * event fires, and where and how the drops start. The order of calls matters: a source is added
 * and its fields set, one frame lets it set itself up, `StartWater` begins the pour, and the
 * frames after that emit. A frame of 0.25 s adds 0.25 divided by the interval to the drops due, so
 * an interval of 0.05 gives 5 a frame.
 */
#include "game/water/water_spawner.h"

#include <gtest/gtest.h>

#include "engine/physics/rigid_body_2d.h"
#include "game/water/water_fixture.h"

namespace {

struct WaterSpawnerTest : game::test::WaterFixture {
  WaterSpawnerTest() {
    engine::Time::setTargetFrameRate(4);  // 0.25 s frames: the pacing sums are exact
    EventCenter::Instance()->Subscribe(CustomEventType::WaterSpawnerEnd, [this](float) {
      ++ends;
      // The frame is kept as well as the count, so a test can check when a pour ended and not only
      // that it did.
      endFrames.push_back(engine::Time::frameCount());
    });
  }
  int ends = 0;
  std::vector<int64_t> endFrames;
};

}  // namespace

TEST_F(WaterSpawnerTest, ABudgetOfThreeEmitsThreeAndEndsOnceInTheFrameOfTheThird) {
  // The interval equals the frame time, so one drop is due each frame.
  WaterSpawner* s = AddSource("Shower", 3, 0.25f);
  loop.RunFrame();
  StartWater();
  std::vector<int> emitted;
  int64_t thirdFrame = -1;
  // Five frames more than the budget needs, to show up an extra drop or a second end event.
  for (int i = 0; i < 8; ++i) {
    loop.RunFrame();
    emitted.push_back(s->getDropsSpawned());
    // The count stays at 3 afterwards, so the test for a negative value keeps the first such
    // frame.
    if (s->getDropsSpawned() == 3 && thirdFrame < 0) thirdFrame = engine::Time::frameCount();
  }
  EXPECT_EQ(emitted, (std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(Drops().size(), 3u);
  // An assertion, because the next check reads the first element of `endFrames`.
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(endFrames[0], thirdFrame);
  EXPECT_FALSE(s->isStart);
}

TEST_F(WaterSpawnerTest, AnAccumulatorOfFiveWithTwoLeftEmitsTwoAndFinishes) {
  // 0.25 s past an interval of 0.05 adds 5 drops a frame: 5, then 2 of 7.
  WaterSpawner* s = AddSource("Shower", 7, 0.05f);
  loop.RunFrame();
  StartWater();
  loop.RunFrame();
  EXPECT_EQ(s->getDropsSpawned(), 5);
  EXPECT_EQ(ends, 0);
  loop.RunFrame();
  EXPECT_EQ(s->getDropsSpawned(), 7);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Drops().size(), 7u);
}

TEST_F(WaterSpawnerTest, ADirtySourceEmitsItsBudgetAndNeverEnds) {
  WaterSpawner* s = AddSource("Pipe", 10, 0.05f, WaterType::DirtyWater);
  loop.RunFrame();
  StartWater();
  // At 5 drops a frame the budget is gone after two frames; the other ten show that nothing
  // follows.
  loop.RunFrames(12);
  EXPECT_EQ(s->getDropsSpawned(), 10);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(s->isStart);  // it keeps running, emitting nothing more
  for (Water* d : Drops()) EXPECT_EQ(d->gameObject().tag(), "DirtyWater");
}

TEST_F(WaterSpawnerTest, ABudgetOfZeroStaysIdleAndCountsAsDone) {
  WaterSpawner* s = AddSource("Shower", 0, 0.05f);
  loop.RunFrame();
  EXPECT_FALSE(s->hasPool());
  // Checked before `StartWater`: an idle source has not even subscribed to the event that starts a
  // pour.
  EXPECT_EQ(EventCenter::Instance()->HandlerCount(CustomEventType::CurveBarrierGenerated), 0u);
  StartWater();
  loop.RunFrames(8);
  EXPECT_EQ(s->getDropsSpawned(), 0);
  EXPECT_EQ(s->getDropsSpawned(), s->maxDrops);  // what the level counts as done
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(WaterSpawner::waterHolder);
}

TEST_F(WaterSpawnerTest, AnIntervalLongerThanAFrameAddsAFractionOnceAnInterval) {
  // At 45 fps and 0.1 s the timer passes every 5 frames and adds (1/45)/0.1 each time:
  // about 2 drops a second, the rest of each frame dropped.
  engine::Time::setTargetFrameRate(45);
  WaterSpawner* s = AddSource("Shower", 100, 0.1f);
  loop.RunFrame();
  StartWater();
  loop.RunFrames(45 * 5);
  // The 225 frames hold 45 passes of about 0.222 drops, 10 in all; 9 allows for a last fraction
  // still short of a whole drop.
  EXPECT_GE(s->getDropsSpawned(), 9);
  EXPECT_LE(s->getDropsSpawned(), 10);
}

TEST_F(WaterSpawnerTest, AMirroredParentFlipsThePush) {
  WaterSpawner* plain = AddSource("Left", 1, 0.25f, WaterType::Water, {-3.0f, 5.0f}, 1.0f);
  WaterSpawner* mirrored = AddSource("Right", 1, 0.25f, WaterType::Water, {3.0f, 5.0f}, -1.0f);
  for (WaterSpawner* s : {plain, mirrored}) {
    s->flowDirection = {1.0f, 0.0f};
    s->speed = 400.0f;
    // No spread, so each drop starts exactly at its source and its side of x = 0 tells which
    // source it came from.
    s->dropProbability = 0.0f;
  }
  // The flip is written into `flowDirection` during this frame, so the direction has to be set
  // before it.
  loop.RunFrame();
  EXPECT_EQ(plain->flowDirection.x, 1.0f);
  EXPECT_EQ(mirrored->flowDirection.x, -1.0f);
  StartWater();
  // The first frame emits and the second steps the physics, which is when the push shows in the
  // velocity.
  loop.RunFrames(2);
  std::vector<Water*> drops = Drops();
  ASSERT_EQ(drops.size(), 2u);
  for (Water* d : drops) {
    const float vx = d->rb->velocity().x;
    if (d->transform().position().x < 0.0f) {
      EXPECT_GT(vx, 1.0f);
    } else {
      EXPECT_LT(vx, -1.0f);
    }
  }
}

TEST_F(WaterSpawnerTest, DropsAppearAtTheSpawnPointUnderTheMapsHolder) {
  WaterSpawner* s = AddSource("Shower", 20, 0.05f, WaterType::Water, {1.0f, 4.0f});
  s->dropProbability = 0.5f;
  s->minSize = 0.2f;
  s->maxSize = 0.5f;
  loop.RunFrame();
  StartWater();
  // The holder exists as soon as the pour is started, before any drop is emitted.
  ASSERT_TRUE(WaterSpawner::waterHolder);
  EXPECT_EQ(WaterSpawner::waterHolder->transform().parent(), &map->transform());
  loop.RunFrame();  // the emission, before any step moves them
  ASSERT_EQ(Drops().size(), 5u);
  for (Water* d : Drops()) {
    const engine::Vector3 p = d->transform().position();
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_LE(std::abs(p.x - 1.0f), 0.5f + 1e-4f);
    const float scale = d->transform().localScale().x;
    EXPECT_GE(scale, 0.2f);
    EXPECT_LE(scale, 0.5f);
    EXPECT_EQ(d->waterSpawner.Get(), s);
  }
}

TEST_F(WaterSpawnerTest, AnIntervalOfZeroInAMapEmitsTheWholeBudgetAtOnceAndEndsOnce) {
  WaterSpawner* s = AddSource("Shower", 4, 0.0f);
  loop.RunFrame();
  StartWater();
  // The frames after the budget is spent would reveal surplus drops or a repeated end event.
  loop.RunFrames(3);
  EXPECT_EQ(s->getDropsSpawned(), 4);
  EXPECT_EQ(Drops().size(), 4u);
  EXPECT_EQ(ends, 1);
}
