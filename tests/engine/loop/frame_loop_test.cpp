// The frame loop's clock: the cap on physics steps in one frame (the rest of a long
// frame is dropped, not carried into the next), the clamp on one frame's delta, and
// the real clock, which measures frames and paces them to the target rate.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/project_settings.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

class StepCounter : public Component {
 public:
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
};

class FrameLoopTest : public testing::EngineTest {
 protected:
  FrameLoopTest() { counter = scene.CreateGameObject("counter")->AddComponent<StepCounter>(); }
  /// Fixed steps taken by the next frame.
  int StepsOfNextFrame(FrameLoop& loop) {
    const int before = counter->fixedSteps;
    loop.RunFrame();
    EXPECT_EQ(counter->fixedSteps - before, loop.lastFixedSteps());
    return counter->fixedSteps - before;
  }
  Scene scene;
  StepCounter* counter = nullptr;
};

TEST_F(FrameLoopTest, ALongFrameTakesAtMostTheCappedStepsAndDropsTheRest) {
  Time::setTargetFrameRate(50);  // one 0.02 s step per frame
  FrameLoop loop(scene);
  loop.RunFrame();  // the first frame has no delta
  EXPECT_EQ(StepsOfNextFrame(loop), 1);

  // 0.02 s frames at time scale 30 ask for 30 steps each.
  Time::setTimeScale(30.0f);
  EXPECT_EQ(StepsOfNextFrame(loop), FrameLoop::kMaxFixedStepsPerFrame);
  EXPECT_EQ(StepsOfNextFrame(loop), FrameLoop::kMaxFixedStepsPerFrame);
  // Back at normal speed, nothing of the dropped time is caught up later.
  Time::setTimeScale(1.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StepsOfNextFrame(loop), 1) << "frame " << i;
}

TEST_F(FrameLoopTest, OneFrameConsumesAtMostTheMaximumDelta) {
  // A 0.1 s step, so the clamped frame stays under the step cap.
  test::ScratchFolder settings;
  test::WriteBytes(settings / "tags_and_layers.json", "{}");
  test::WriteBytes(settings / "physics.json", R"({"fixedTimestep": 0.1})");
  ASSERT_TRUE(ProjectSettings::Load(settings.Path()));
  Time::setTargetFrameRate(1);  // 1 s frames on the virtual clock
  FrameLoop loop(scene);
  loop.RunFrame();
  const double before = Time::time();
  const int steps = StepsOfNextFrame(loop);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
  EXPECT_NEAR(Time::time() - before, Time::maximumDeltaTime(), 1e-6);
  EXPECT_EQ(steps, 3);  // 0.333 s of 0.1 s steps
  // The real time of the virtual clock still advances a whole target frame.
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.0);
}

// A component that stalls the frame it runs in once, as a slow load would.
class Stall : public Component {
 public:
  int stallAtFrame = -1;
  std::chrono::milliseconds length{0};
  void Update() override {
    if (Time::frameCount() == stallAtFrame) std::this_thread::sleep_for(length);
  }
};

using Clock = std::chrono::steady_clock;

TEST_F(FrameLoopTest, TheRealClockMeasuresFramesPacesThemAndClampsAStall) {
  Time::setTargetFrameRate(50);
  FrameLoop loop(scene, FrameLoop::ClockMode::Real);
  auto* stall = scene.CreateGameObject("stall")->AddComponent<Stall>();
  stall->stallAtFrame = 6;
  stall->length = std::chrono::milliseconds(450);

  // Twelve frames; before each, when it starts and what the last one measured.
  struct Mark {
    Clock::time_point at;
    float delta;
    int steps;
  };
  std::vector<Mark> marks;
  const Clock::time_point start = Clock::now();
  loop.RunWhile([&] {
    marks.push_back({Clock::now(), Time::unscaledDeltaTime(), loop.lastFixedSteps()});
    return marks.size() <= 12;
  });
  ASSERT_EQ(marks.size(), 13u);
  auto seconds = [&](size_t from, size_t to) {
    return std::chrono::duration<double>(marks[to].at - marks[from].at).count();
  };

  // Frames 1..5 are paced to 50 per second.
  EXPECT_GE(seconds(0, 5), 4 * 0.02 * 0.95);
  // Deltas are measured, so the clock follows the wall clock.
  EXPECT_GT(marks[3].delta, 0.0f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), std::chrono::duration<double>(marks[12].at - start).count(), 0.1);
  // Frame 7 measures frame 6's stall but consumes at most the maximum delta.
  EXPECT_GE(seconds(5, 6), 0.45);
  EXPECT_FLOAT_EQ(marks[7].delta, Time::maximumDeltaTime());
  EXPECT_EQ(marks[7].steps, FrameLoop::kMaxFixedStepsPerFrame);
  // After the stall the pacer does not rush to catch up: frames 8..12 are paced again.
  EXPECT_GE(seconds(7, 12), 4 * 0.02 * 0.95);
}

}  // namespace
}  // namespace engine
