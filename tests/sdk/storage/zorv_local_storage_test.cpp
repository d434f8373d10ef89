/*
 * Checks the typed wrappers around the key-value store and the frame-driven timer. Values set
 * through the wrapper are read from the engine's store and the other way round, and one test kills
 * a child process to show that a set needs no later save. The timer tests advance the virtual
 * clock with frames, so what fires depends on frames run, time scale and pause, not on wall time.
 */
#include "sdk/storage/zorv_local_storage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sdk/platform/zorv_timer.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

class StorageAndTimerTest : public SdkFixture {};

TEST_F(StorageAndTimerTest, LongValuesAreDecimalTextSharedWithTheGamesStore) {
  // The number needs more than 32 bits, which is why long values travel as text.
  ZORVLocalStorage::setLongItem("st_key_uid", 9876543210123LL);
  EXPECT_EQ(engine::KeyValueStore::Default().GetString("st_key_uid"), "9876543210123");
  EXPECT_EQ(ZORVLocalStorage::getLongItem("st_key_uid", -1), 9876543210123LL);
  // Empty text counts as no value, so the default comes back.
  engine::KeyValueStore::Default().SetString("k", "");
  EXPECT_EQ(ZORVLocalStorage::getLongItem("k", 7), 7);
  engine::KeyValueStore::Default().SetString("k", "42");
  EXPECT_EQ(ZORVLocalStorage::getLongItem("k", 7), 42);
  // The whole text has to be a number: "4x2" does not read as 4.
  engine::KeyValueStore::Default().SetString("k", "4x2");
  EXPECT_EQ(ZORVLocalStorage::getLongItem("k", 7), 7) << "damaged text reads as the default";
  EXPECT_GT(log_.Count(engine::LogLevel::Error), 0u);
  ZORVLocalStorage::setFloatItem("f", 1.5f);
  ZORVLocalStorage::setStringItem("s", "水");
  EXPECT_FLOAT_EQ(ZORVLocalStorage::getFloatItem("f", 0), 1.5f);
  EXPECT_EQ(ZORVLocalStorage::getStringItem("s", ""), "水");
  EXPECT_EQ(ZORVLocalStorage::getIntItem("absent", -1), -1);
}

TEST_F(StorageAndTimerTest, ASetSurvivesTheProcessBeingKilledRightAfter) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits the parent's open store through fork, so it closes it and lets the set
    // below open its own.
    engine::KeyValueStore::CloseDefault();
    ZORVLocalStorage::setIntItem("levelComplateCount", 77);
    // The argument is evaluated first, so SIGKILL ends the child before _exit is entered. No
    // destructor or closing flush can run, and the value must have left the process by the time
    // setIntItem returned.
    _exit(0 * kill(getpid(), SIGKILL));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Makes the parent open the store again and read what the child wrote, not values it already
  // held.
  engine::KeyValueStore::CloseDefault();
  EXPECT_EQ(ZORVLocalStorage::getIntItem("levelComplateCount", 0), 77);
}

TEST_F(StorageAndTimerTest, TimeoutFiresOnceAtThreeSecondsAndIsGone) {
  int calls = 0;
  const int tag = ZorvTimer::SetTimeout(3.0f, [&] {
    ++calls;
    EXPECT_EQ(ZorvTimer::GetTimer(1001), nullptr) << "a one-shot timer is gone while its function runs";
  });
  // Tags count up from 1001 after the fixture's reset.
  EXPECT_EQ(tag, 1001);
  EXPECT_EQ(ZorvTimer::SetTimeout(100.0f, [] {}), 1002);
  RunSeconds(2.95);
  EXPECT_EQ(calls, 0);
  RunSeconds(0.1);
  EXPECT_EQ(calls, 1);
  RunSeconds(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ZorvTimer::GetTimer(tag), nullptr);
  EXPECT_NE(scene_->Find("TimerNode"), nullptr);
}

TEST_F(StorageAndTimerTest, IntervalFiresOncePerFrameAndCarriesTheRest) {
  int calls = 0;
  const int tag = ZorvTimer::SetInterval(
      2.0f, [&] { ++calls; }, -1);
  Frames(1);                           // the first frame has no delta
  // With a 2 s period, 5 s could fire twice; it fires once and keeps 5 - 2 = 3 s.
  engine::Time::setTimeScale(300.0f);  // one 1/60 s frame is 5 s of game time
  Frames(1);
  EXPECT_EQ(calls, 1) << "a 5 s frame fires once";
  EXPECT_FLOAT_EQ(ZorvTimer::GetTimer(tag)->tm, 3.0f);
  // A zero scale adds no game time, so the next call can come only from the 3 s kept, which exceed
  // the period.
  engine::Time::setTimeScale(0.0f);
  Frames(1);
  EXPECT_EQ(calls, 2) << "the 3 s kept fire on the next frame";
  engine::Time::setTimeScale(1.0f);
  ZorvTimer::ClearTimer(tag);
  RunSeconds(5);
  EXPECT_EQ(calls, 2);
}

TEST_F(StorageAndTimerTest, CallerLateSchedulesAWaitingFunctionOnce) {
  int calls = 0;
  // The address of key identifies the waiting function, since the two lambdas are separate objects
  // that could not be compared.
  static const int key = 0;
  ZorvTimer::CallerLate(1.0f, &key, [&] { ++calls; });
  ZorvTimer::CallerLate(1.0f, &key, [&] { ++calls; });
  RunSeconds(1.1);
  EXPECT_EQ(calls, 1);
  ZorvTimer::CallerLate(1.0f, &key, [&] { ++calls; });
  RunSeconds(1.1);
  EXPECT_EQ(calls, 2) << "after it ran it can be scheduled again";
}

TEST_F(StorageAndTimerTest, PauseFreezesTimers) {
  int calls = 0;
  ZorvTimer::SetTimeout(1.0f, [&] { ++calls; });
  // The timer is running before the pause arrives. The 3 s spent paused add nothing, so it still
  // needs most of its second afterwards.
  Frames(1);
  scene_->BroadcastPause(true);
  RunSeconds(3);
  EXPECT_EQ(calls, 0);
  scene_->BroadcastPause(false);
  RunSeconds(1.1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sdk_test
