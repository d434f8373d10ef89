/*
 * Drives routines, written as coroutines, through a headless frame loop and checks to the exact
 * frame when a wait resumes and what ends a routine. A test starts a routine on a host component,
 * advances the loop by a set number of frames, then compares a log of marks or plain counters with
 * the expected values. The clock is global, so it is reset before a scene runs, and the frame rate
 * is chosen to give known time steps. The last test runs one seeded world twice and demands
 * identical positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Stamps each event with its frame number, so a single vector comparison checks both order and
// timing.
class Host : public Component {
 public:
  std::vector<std::string> events;
  void Mark(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

struct RoutineFixture : ::testing::Test {
  void SetUp() override {
    Time::Reset();
    Time::setTargetFrameRate(50);  // exactly one 0.02 s physics step per frame
  }
  // Members initialise in this order, before SetUp runs; the loop and the host both need the scene
  // to exist first.
  Scene scene;
  FrameLoop loop{scene};
  Host* host = scene.CreateGameObject("host")->AddComponent<Host>();
};

}  // namespace

TEST_F(RoutineFixture, EachWaitResumesInItsFrame) {
  loop.RunFrame();  // frame 1 (zero delta)
  // The host comes in as a parameter, not a capture: a coroutine copies its parameters into its
  // own frame, while captures live in the lambda object, which is gone once this statement ends.
  host->StartRoutine([](Host* h) -> Routine {
    h->Mark("begin");
    co_await NextFrame();
    h->Mark("next");
    co_await WaitForSeconds(0.1f);  // five frames of 0.02 s
    h->Mark("seconds");
    // The wait begins in frame 7 after that frame's physics step, so it resumes with the step of
    // frame 8; the end-of-frame wait then finishes in that same frame.
    co_await WaitForFixedUpdate();
    h->Mark("fixed");
    co_await WaitForEndOfFrame();
    h->Mark("end");
    // Only five events are logged by now, so the size test stays false and the frame test decides:
    // the routine resumes in frame 12.
    co_await WaitUntil([h] { return h->events.size() >= 6 || Time::frameCount() >= 12; });
    h->Mark("until");
  }(host));
  loop.RunFrames(14);
  EXPECT_EQ(host->events, (std::vector<std::string>{"begin@1", "next@2", "seconds@7", "fixed@8", "end@8", "until@12"}));
}

TEST_F(RoutineFixture, ScaledWaitsStandStillAtTimeScaleZero) {
  int done = 0;
  int real = 0;
  host->StartRoutine([](int& d) -> Routine {
    co_await WaitForSeconds(0.2f);
    ++d;
  }(done));
  host->StartRoutine([](int& r) -> Routine {
    co_await WaitForSecondsRealtime(0.2f);
    ++r;
  }(real));
  Time::setTimeScale(0.0f);
  loop.RunFrames(100);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(real, 1) << "real-time waits run on while paused";
  int64_t stepsBefore = scene.routines().fixedStepCount();
  loop.RunFrames(10);
  EXPECT_EQ(scene.routines().fixedStepCount(), stepsBefore) << "no physics steps while paused";
  Time::setTimeScale(1.0f);
  // 9 frames give 0.18 s, short of 0.2 s; two more give 0.22 s. Going past the tenth frame keeps
  // float rounding at exactly 0.2 s out of the result.
  loop.RunFrames(9);
  EXPECT_EQ(done, 0);
  loop.RunFrames(2);
  EXPECT_EQ(done, 1);
}

TEST_F(RoutineFixture, ChildRoutinesAndStopByHandle) {
  auto child = [](Host* h) -> Routine {
    h->Mark("child-start");
    co_await NextFrame();
    co_await NextFrame();
    h->Mark("child-end");
  };
  loop.RunFrame();
  host->StartRoutine([](Host* h, auto makeChild) -> Routine {
    // The parent resumes in the very frame its child ends: started in frame 1, the child passes
    // two waits and ends in frame 3, and everything after it also runs in frame 3.
    co_await makeChild(h);
    h->Mark("parent-after");
    co_await [](Host* hh) -> Routine {  // a child that never waits
      hh->Mark("instant");
      co_return;
    }(h);
    h->Mark("parent-end");
  }(host, child));
  RoutineHandle forever = host->StartRoutine([](Host* h) -> Routine {
    for (;;) {
      co_await NextFrame();
      h->Mark("tick");
    }
  }(host));
  loop.RunFrame();
  // Stopped after a single tick in frame 2; the loop has no exit of its own, so the final active
  // count depends on this call.
  host->StopRoutine(forever);
  loop.RunFrames(3);
  EXPECT_EQ(host->events, (std::vector<std::string>{"child-start@1", "tick@2", "child-end@3", "parent-after@3",
                                                    "instant@3", "parent-end@3"}));
  EXPECT_EQ(scene.routines().activeCount(), 0u);
}

TEST_F(RoutineFixture, ErrorsEndTheRoutineWithALogLine) {
  LogCapture capture;
  host->StartRoutine([]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }());
  loop.RunFrames(3);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "Unhandled error in a routine: boom"));
  EXPECT_EQ(scene.routines().activeCount(), 0u);
}

TEST_F(RoutineFixture, DestroyingTheOwnerStopsItsRoutinesInsideOne) {
  int after = 0;
  host->StartRoutine([](Host* h, int& a) -> Routine {
    co_await NextFrame();
    // The body is still running here and goes on to its next wait, so the coroutine frame has to
    // outlive its owner until then, and must not be resumed afterwards.
    h->scene().DestroyImmediate(&h->gameObject());  // destroys the routine's own owner
    co_await NextFrame();
    ++a;
  }(host, after));
  loop.RunFrames(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scene.routines().activeCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineStopsWithItsObjectNotWithItsComponent) {
  struct Case {
    const char* name;
    void (*act)(Host& host, GameObject& parent);
    // Two ticks come before the act and three frames follow: 5 means the routine ran on, 2 that it
    // stopped at once, and 3 that it got one more frame before the deferred destroy.
    int ticksAfter;  // of 5 frames
  };
  const Case cases[] = {
      {"component disabled", [](Host& h, GameObject&) { h.SetEnabled(false); }, 5},
      {"object deactivated", [](Host& h, GameObject&) { h.gameObject().SetActive(false); }, 2},
      {"parent deactivated", [](Host&, GameObject& p) { p.SetActive(false); }, 2},
      {"component destroyed at the end of the frame", [](Host& h, GameObject&) { h.scene().Destroy(&h); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = scene.CreateGameObject("panel");
    auto* h = scene.CreateGameObject("countdown", &parent->transform())->AddComponent<Host>();
    int ticks = 0;
    h->StartRoutine([](int& t) -> Routine {
      for (;;) {
        co_await NextFrame();
        ++t;
      }
    }(ticks));
    loop.RunFrames(2);
    ASSERT_EQ(ticks, 2);
    c.act(*h, *parent);
    loop.RunFrames(3);
    EXPECT_EQ(ticks, c.ticksAfter);
    if (c.ticksAfter == 5) {
      // A disabled component may start one too; deactivating its object ends both.
      int more = 0;
      EXPECT_TRUE(h->StartRoutine([](int& m) -> Routine {
                     for (;;) {
                       co_await NextFrame();
                       ++m;
                     }
                   }(more))
                      .valid());
      loop.RunFrame();
      parent->SetActive(false);
      loop.RunFrames(2);
      EXPECT_EQ(more, 1);
      EXPECT_EQ(ticks, 6);
    }
    // Ends what still runs before the counter that the routine refers to goes out of scope, and
    // leaves the shared scene empty of routines for the next case.
    scene.DestroyImmediate(parent);
    EXPECT_EQ(scene.routines().activeCount(), 0u);
  }
}

namespace {
// A small deterministic world: movers driven by the seeded random and routines.
class Wanderer : public Component {
 public:
  Vector2 velocity;
  void Start() override { velocity = Random::insideUnitCircle() * 3.0f; }
  void FixedUpdate() override {
    velocity.y -= 9.81f * Time::deltaTime();
    Vector3 p = transform().position() + Vector3(velocity * Time::deltaTime());
    if (p.y < 0) {
      p.y = -p.y;
      // The bounce draws from the shared generator, so a change in the order or number of bounces
      // alters later draws for other movers too.
      velocity.y = -velocity.y * Random::Range(0.5f, 0.9f);
    }
    transform().SetPosition(p);
  }
};

std::vector<float> RunWorld(uint32_t seed) {
  Time::Reset();
  // At 45 frames per second a frame lasts about 0.0222 s against a 0.02 s physics step, so roughly
  // every ninth frame has to run two steps.
  Time::setTargetFrameRate(45);
  Random::InitState(seed);
  Scene scene;
  FrameLoop loop(scene);
  std::vector<Wanderer*> all;
  for (int i = 0; i < 50; ++i) {
    auto* go = scene.CreateGameObject("w");
    // A braced list is evaluated left to right, so x is always drawn before y; function arguments
    // would not promise that order.
    go->transform().SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(1.0f, 8.0f), 0});
    all.push_back(go->AddComponent<Wanderer>());
  }
  loop.RunFrames(300);
  std::vector<float> out;
  for (auto* w : all) {
    out.push_back(w->transform().position().x);
    out.push_back(w->transform().position().y);
  }
  return out;
}
}  // namespace

TEST(Determinism, HeadlessRunWithFixedSeedRepeatsExactly) {
  auto a = RunWorld(1234);
  auto b = RunWorld(1234);
  auto c = RunWorld(99);
  // Floats are compared exactly, with no tolerance. The other seed shows that the result does
  // depend on the seed.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}
