/*
 * Plays the small arm skeleton's animations on track 0 and checks both the notifications sent and
 * the pose that results. Time enters through Update, which advances the entries, and Apply then
 * writes the pose to the skeleton; the fixture repeats that pair in small fixed steps. A recorder
 * subscribed to the state logs start, interrupt, end and complete, so tests can compare whole
 * sequences. The tests cover looping, time scales, replacing and queueing animations, fading, and
 * what happens to properties an animation does or does not key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

using namespace engine;

namespace {

/// Records every notification as "kind:animation" in order.
struct Recorder {
  std::vector<std::string> log;
  // The listeners keep a pointer to this object, so it must stay at its address for as long as the
  // state can notify.
  explicit Recorder(AnimationState& state) {
    state.start.Add([this](TrackEntry& e) { log.push_back("start:" + e.animationName()); });
    state.interrupt.Add([this](TrackEntry& e) { log.push_back("interrupt:" + e.animationName()); });
    state.end.Add([this](TrackEntry& e) { log.push_back("end:" + e.animationName()); });
    state.complete.Add([this](TrackEntry& e) { log.push_back("complete:" + e.animationName()); });
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
};

class AnimationStateTest : public ::testing::Test {
 protected:
  std::shared_ptr<SkeletonData> data = test::ArmData();
  Skeleton skeleton{data};
  AnimationState state{data};
  // Declared after the state it subscribes to, because members are initialised in order of
  // declaration.
  Recorder rec{state};

  // 1/64 s steps are exact in binary, so completion times can be compared exactly.
  static constexpr float kStep = 1.0f / 64.0f;
  void Run(float seconds) {
    // Adding a half rounds to the nearest whole number of steps, so a quotient just below an
    // integer does not lose one: 0.25 s less one step gives 15.
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) {
      state.Update(kStep);
      state.Apply(skeleton);
    }
  }
};

TEST_F(AnimationStateTest, LoopingAnimationNeverCompletes) {
  TrackEntry* entry = state.SetAnimation(0, "loop", true);
  ASSERT_NE(entry, nullptr);
  Run(20.0f);  // forty loops
  EXPECT_EQ(rec.Count("complete:loop"), 0);
  EXPECT_FALSE(entry->IsComplete());
  // The track time keeps growing across loops, while the animation time is wrapped: 20 s is forty
  // times 0.5 s, leaving 0.
  EXPECT_FLOAT_EQ(entry->trackTime(), 20.0f);
  EXPECT_FLOAT_EQ(entry->AnimationTime(), 0.0f);  // wrapped onto the loop
  Run(0.125f);
  EXPECT_NEAR(skeleton.FindBone("upper")->y, 0.5f, 1e-5f);  // a quarter loop in: halfway up
}

TEST_F(AnimationStateTest, OneShotCompletesOnceAtLengthOverTimeScale) {
  struct Case {
    float entryScale, stateScale;
  } cases[] = {{1, 1}, {2, 1}, {0.5f, 1}, {1, 4}, {2, 0.5f}};
  for (auto c : cases) {
    AnimationState s(data);
    s.timeScale = c.stateScale;
    int completions = 0;
    float completedAt = -1.0f, elapsed = 0.0f;
    s.complete.Add([&](TrackEntry&) {
      ++completions;
      completedAt = elapsed;
    });
    TrackEntry* entry = s.SetAnimation(0, "once", false);
    entry->timeScale = c.entryScale;
    // A one second animation at entry scale 2 and state scale 0.5 still takes 1 s; at state scale
    // 4 it takes 0.25 s. These times are whole numbers of steps, so completion falls exactly on
    // one.
    float expected = entry->duration() / (c.entryScale * c.stateScale);
    for (int i = 0; i < 64 * 10; ++i) {
      // Advanced before Update, so that the listener, called from within Update, reads the time
      // including the current step. No Apply is needed for completion.
      elapsed += kStep;
      s.Update(kStep);
    }
    EXPECT_EQ(completions, 1) << c.entryScale << " x " << c.stateScale;
    EXPECT_FLOAT_EQ(completedAt, expected) << c.entryScale << " x " << c.stateScale;
  }
}

TEST_F(AnimationStateTest, OneShotHoldsItsLastPose) {
  state.SetAnimation(0, "once", false);
  Run(3.0f);
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 90.0f);
}

TEST_F(AnimationStateTest, SettingAnotherAnimationInterruptsAndEndsTheFirst) {
  // A Ref rather than a raw pointer, since replacing the animation destroys this entry and the
  // test has to see that it is gone.
  Ref<TrackEntry> first = state.SetAnimation(0, "once", false);
  int firstInterrupts = 0;
  first->interrupt.Add([&](TrackEntry&) { ++firstInterrupts; });
  Run(0.5f);
  TrackEntry* second = state.SetAnimation(0, "loop", true);
  EXPECT_EQ(firstInterrupts, 1);
  EXPECT_FALSE(first) << "the replaced entry is gone once its end was sent";
  EXPECT_EQ(state.GetCurrent(0), second);
  Run(2.0f);  // past the first one's length: it must not complete any more
  // With no mix set, the old entry is interrupted and ended inside SetAnimation, before the new
  // one starts. The 2.5 s run in all contain no completion, because "once" was cut off at 0.5 s.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start:once", "interrupt:once", "end:once", "start:loop"}));
}

TEST_F(AnimationStateTest, ListenersMayChangeTheTrackWhileBeingNotified) {
  // What a character does: when a one-shot completes it goes back to its idle loop.
  state.complete.Add([&](TrackEntry& e) {
    if (e.animationName() == "once") state.SetAnimation(0, "loop", true);
  });
  state.SetAnimation(0, "once", false);
  Run(1.5f);
  ASSERT_NE(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "loop");
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"start:once", "complete:once", "interrupt:once", "end:once", "start:loop"}));
  // "once" completes at 1 s of the 1.5 s run. The new entry gains no time in that step, so it
  // stands at exactly 0.5 s.
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.5f);  // started in the step that completed "once"
}

TEST_F(AnimationStateTest, QueuedAnimationFollowsAfterTheLength) {
  state.SetAnimation(0, "hold", false);
  // A delay of 0 means right after the previous entry's length, here 0.25 s: the 15th step still
  // shows "hold" and the 16th switches.
  TrackEntry* next = state.AddAnimation(0, "once", false, 0.0f);
  ASSERT_NE(next, nullptr);
  Run(0.25f - kStep);
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "hold");
  Run(kStep);
  EXPECT_EQ(state.GetCurrent(0), next);
  EXPECT_EQ(rec.Count("complete:hold"), 1);
  EXPECT_EQ(rec.Count("interrupt:hold"), 1);
  Run(1.0f);
  EXPECT_EQ(rec.Count("complete:once"), 1);
}

TEST_F(AnimationStateTest, EmptyAnimationClearsTheTrackBackToSetup) {
  state.SetAnimation(0, "once", false);
  Run(1.0f);
  ASSERT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 90.0f);
  TrackEntry* empty = state.SetEmptyAnimation(0, 0.0f);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isEmptyAnimation());
  EXPECT_EQ(rec.Count("interrupt:once"), 1);
  // The pose was still at 90 degrees when the empty animation was set; it takes one more step to
  // clear the track and put the bone back.
  Run(kStep);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 0.0f);
}

TEST_F(AnimationStateTest, EmptyAnimationWithMixFadesOut) {
  state.SetAnimation(0, "once", false);
  Run(1.0f);
  state.SetEmptyAnimation(0, 0.5f);
  Run(0.25f);
  // Halfway through the 0.5 s fade, half of the held 90 degrees is left.
  EXPECT_NEAR(skeleton.FindBone("upper")->rotation, 45.0f, 1e-3f);
  Run(0.25f);
  EXPECT_EQ(rec.Count("end:once"), 1);
  // The old entry ends when the fade is complete, and one further step removes the empty entry
  // itself from the track.
  Run(kStep);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 0.0f);
}

TEST_F(AnimationStateTest, CrossfadeBlendsFromTheOldPose) {
  // The mix has to be known before "hold" is set, as it decides whether "once" ends immediately or
  // fades out over 0.5 s.
  state.SetMix("once", "hold", 0.5f);
  state.SetAnimation(0, "once", false);
  Run(1.0f);
  state.SetAnimation(0, "hold", false);
  EXPECT_EQ(rec.Count("end:once"), 0) << "still fading out";
  Run(0.25f);
  // "hold" keys nothing, so the old animation's pose stays until it ends.
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 90.0f);
  Run(0.25f);
  EXPECT_EQ(rec.Count("end:once"), 1);
  // Writes the pose again without advancing time, so the reset comes from the ended animation
  // alone.
  state.Apply(skeleton);
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 0.0f) << "what the ended animation keyed is back to setup";
}

TEST_F(AnimationStateTest, UnkeyedPropertiesKeepGameWritesAndKeyedOnesResetWhenTheirAnimationEnds) {
  Slot* dot = skeleton.FindSlot("dot");
  state.SetAnimation(0, "loop", true);
  dot->color = Color(1, 1, 1, 0.25f);  // "loop" does not key the slot
  Run(1.0f);
  EXPECT_FLOAT_EQ(dot->color.a, 0.25f);

  state.SetAnimation(0, "tint", true);
  Run(kStep);
  EXPECT_EQ(dot->color, Color(1, 0, 0, 1));
  state.SetAnimation(0, "loop", true);
  Run(kStep);
  // The reset goes to the setup colour, not to the 0.25 alpha written by hand before "tint" took
  // the property over.
  EXPECT_EQ(dot->color, Color::White()) << "setup colour once the tint is gone";
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 0.0f);
}

TEST_F(AnimationStateTest, UnknownAnimationLeavesTheTrackAlone) {
  TrackEntry* entry = state.SetAnimation(0, "loop", true);
  // An unknown name is turned down before the track is touched: the current entry stays the same
  // object and gets no interrupt.
  EXPECT_EQ(state.SetAnimation(0, "no such", false), nullptr);
  EXPECT_EQ(state.GetCurrent(0), entry);
  EXPECT_EQ(rec.Count("interrupt:loop"), 0);
}

TEST_F(AnimationStateTest, FrozenEntryDoesNotAdvance) {
  // The nest sets its animation and freezes it with time scale 0 until it wakes.
  TrackEntry* entry = state.SetAnimation(0, "once", false);
  entry->timeScale = 0.0f;
  Run(5.0f);
  EXPECT_EQ(rec.Count("complete:once"), 0);
  entry->timeScale = 1.0f;
  // None of the 5 s frozen at scale 0 were counted, so the full 1 s length is still to run and
  // ends on the last step here.
  Run(1.0f);
  EXPECT_EQ(rec.Count("complete:once"), 1);
}

}  // namespace
