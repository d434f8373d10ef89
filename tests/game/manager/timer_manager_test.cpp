#include "game/manager/timer_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/game_fixture.h"

namespace {

struct TimerManagerTest : game::test::GameFixture {
  TimerManagerTest() {
    engine::Time::setTargetFrameRate(4);  // 0.25 s frames: sums of them are exact
    loop.RunFrame();                      // the first frame has no time step
  }
  TimerManager& timers = *TimerManager::Instance();
};

}  // namespace

TEST_F(TimerManagerTest, AOneShotFiresOnceWhenTheScaledStepsReachItsPeriodThenIsGone) {
  int fired = 0;
  int64_t firedAt = -1;
  auto timer = timers.CreateTimer(
      1.0f,
      [&] {
        ++fired;
        firedAt = engine::Time::frameCount();
      },
      1);
  const int64_t created = engine::Time::frameCount();
  loop.RunFrames(3);
  EXPECT_EQ(fired, 0);
  loop.RunFrame();  // the fourth update after creation brings 1.0 s
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedAt, created + 4);
  EXPECT_FALSE(timers.Contains(timer));
  loop.RunFrames(8);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerManagerTest, AnEndlessTimerRepeatsAndDropsTheExcessOfEachPeriod) {
  int fired = 0;
  auto timer = timers.CreateTimer(
      0.6f, [&] { ++fired; }, 0);
  loop.RunFrames(3);  // 0.75 s >= 0.6: fires, restarts at 0 (the 0.15 s excess is dropped)
  EXPECT_EQ(fired, 1);
  loop.RunFrames(3);
  EXPECT_EQ(fired, 2);
  loop.RunFrames(30);
  EXPECT_EQ(fired, 12);
  timers.RemoveTimer(timer);
  loop.RunFrames(6);
  EXPECT_EQ(fired, 12);
}

TEST_F(TimerManagerTest, ACountedTimerFiresItsCountAndAPausedOneKeepsItsTime) {
  int fired = 0;
  auto timer = timers.CreateTimer(
      0.5f, [&] { ++fired; }, 3);
  loop.RunFrame();  // 0.25
  timers.PauseTimer(timer);
  loop.RunFrames(10);
  EXPECT_EQ(timer->elapsedTime, 0.25f);
  EXPECT_EQ(fired, 0);
  timers.ResumeTimer(timer);
  loop.RunFrames(20);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timers.Contains(timer));
  timers.PauseTimer(nullptr);  // empty references are ignored
  timers.RemoveTimer(timer);   // in neither list: ignored
}

TEST_F(TimerManagerTest, TimersStandStillAtTimeScaleZero) {
  int fired = 0;
  timers.CreateTimer(
      0.5f, [&] { ++fired; }, 1);
  engine::Time::setTimeScale(0.0f);
  loop.RunFrames(20);
  EXPECT_EQ(fired, 0);
  engine::Time::setTimeScale(1.0f);
  loop.RunFrames(2);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerManagerTest, CallbacksMayRemoveTimersAndMakeNewOnesThatStartNextFrame) {
  int own = 0, other = 0, child = 0;
  TimerManager::TimerHandle self, victim, made;
  victim = timers.CreateTimer(
      0.25f, [&] { ++other; }, 0);
  self = timers.CreateTimer(
      0.25f,
      [&] {
        ++own;
        timers.RemoveTimer(self);
        timers.RemoveTimer(victim);
        made = timers.CreateTimer(
            0.25f, [&] { ++child; }, 1);
      },
      0);
  loop.RunFrame();
  EXPECT_EQ(own, 1);
  // Timers run last to first, so the victim (made first) was removed before its turn.
  EXPECT_EQ(other, 0);
  EXPECT_EQ(child, 0);  // made this frame: first advances next frame
  EXPECT_TRUE(timers.Contains(made));
  loop.RunFrame();
  EXPECT_EQ(child, 1);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(timers.TimerCount(), 0u);
}

TEST_F(TimerManagerTest, AnEmptyCallbackStillCountsItsFirings) {
  auto timer = timers.CreateTimer(0.25f, nullptr, 2);
  loop.RunFrames(2);
  EXPECT_FALSE(timers.Contains(timer));
}
