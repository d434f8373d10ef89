// Tweens driven by the real tween system: eased values at known times, loops,
// sequences with join/insert/interval/callbacks and pausing callbacks, kills by
// target (explicit and by death), time scale, paths and routines awaiting tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/tween/path_tweener.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

class TweenTest : public testing::EngineTest {
 protected:
  /// Steps the system in slices of `step` seconds until `seconds` have passed.
  void Run(float seconds, float step = 0.01f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) system().Step(step, step);
  }
  TweenSystem& system() { return TweenSystem::Of(scene_); }
  Transform& NewTransform(const char* name = "t") { return scene_.CreateGameObject(name)->transform(); }

  Scene scene_;
};

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST_F(TweenTest, EachEaseHitsKnownValues) {
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0.25f, 0.25f},         {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    float value = 0.0f;
    // 0 -> 10 over 2 s, so both the time and the value scale are exercised.
    Tween tw = Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 10.0f, 2.0f).SetEase(c.ease);
    Run(2.0f * c.t);
    EXPECT_NEAR(value, 10.0f * c.expected, 2e-4f);
    Run(2.0f * (1.0f - c.t));
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
  }
  for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
    EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f);
  }
  Ease parsed = Ease::Linear;
  EXPECT_TRUE(Easing::TryParse("OutBack", parsed));
  EXPECT_EQ(parsed, Ease::OutBack);
  EXPECT_FALSE(Easing::TryParse("Elastic", parsed));
}

TEST_F(TweenTest, MoveThroughFrameLoopReadsStartAfterDelayAndCompletesOnce) {
  Time::setTargetFrameRate(50);
  FrameLoop loop(scene_);
  Transform& t = NewTransform();
  int completions = 0;
  Tweens::LocalMove(t, {4.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
    ++completions;
  });
  loop.RunFrame();                         // first frame has no delta
  loop.RunFrames(10);                      // 0.2 s into the delay
  t.SetLocalPosition({2.0f, 0.0f, 0.0f});  // moved while waiting: the tween starts from here
  loop.RunFrames(15 + 25);                 // 0.5 s delay + 0.5 s of travel
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-3f);
  loop.RunFrames(30);
  EXPECT_NEAR(t.localPosition().x, 4.0f, 1e-6f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(system().activeCount(), 0u);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    float at;
    float expected;
  };
  const std::vector<Case> cases = {
      {LoopType::Restart, 1.25f, 0.25f},     {LoopType::Restart, 2.5f, 0.5f}, {LoopType::Yoyo, 0.5f, 0.5f},
      {LoopType::Yoyo, 1.25f, 0.75f},        {LoopType::Yoyo, 2.25f, 0.25f},  {LoopType::Incremental, 1.5f, 1.5f},
      {LoopType::Incremental, 2.75f, 2.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SCOPED_TRACE(c.at);
    float value = 0.0f;
    int steps = 0;
    Tween tw = Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetLoops(3, c.type)
                   .OnStepComplete([&] { ++steps; });
    Run(c.at);
    EXPECT_NEAR(value, c.expected, 1e-3f);
    EXPECT_EQ(steps, static_cast<int>(std::floor(c.at)));
    tw.Kill();
  }
  // Three yoyo loops end on the end value; forever loops never complete.
  float v = 0.0f;
  Tween yoyo = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo);
  float w = 0.0f;
  Tween forever =
      Tweens::To<float>([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  Run(3.5f);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_TRUE(yoyo.IsComplete());
  EXPECT_TRUE(forever.IsPlaying());
}

TEST_F(TweenTest, SequenceWithJoinInsertIntervalFiresCallbacksOnTime) {
  // The victory panel: the background pops in over 0.5 s, then a 0.1 s interval with
  // the buttons joined to it (they start at 0.5 s and end at 0.9 s).
  Transform& bg = NewTransform("Bg");
  Transform& button = NewTransform("Button");
  bg.SetLocalScale(Vector3::Zero());
  button.SetLocalScale(Vector3::Zero());
  float clock = 0.0f;
  std::vector<std::pair<std::string, float>> fired;
  auto mark = [&](std::string name) { return [&, name] { fired.emplace_back(name, clock); }; };

  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(bg, 1.0f, 0.5f).SetEase(Ease::OutBack))
      .AppendInterval(0.1f)
      .Join(Tweens::Scale(button, 1.0f, 0.4f).SetEase(Ease::OutBack).OnComplete(mark("button")))
      .InsertCallback(0.25f, mark("quarter"))
      .AppendCallback(mark("end"));
  s.OnComplete(mark("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.9f);

  auto stepTo = [&](float until) {
    while (clock < until - 1e-4f) {
      clock += 0.05f;
      system().Step(0.05f, 0.05f);
    }
  };
  stepTo(0.5f);
  EXPECT_NEAR(bg.localScale().x, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(button.localScale().x, 0.0f);
  stepTo(0.7f);
  EXPECT_NEAR(button.localScale().x, 1.0876975f, 1e-4f);  // out-back overshoot halfway
  stepTo(1.0f);
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[0].first, "quarter");
  EXPECT_NEAR(fired[0].second, 0.25f, 1e-4f);
  EXPECT_EQ(fired[1].first, "button");
  EXPECT_EQ(fired[2].first, "end");
  EXPECT_EQ(fired[3].first, "sequence");
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(fired[i].second, 0.9f, 1e-4f) << fired[i].first;
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceChainsMovesAndPausingCallbackHoldsUntilPlay) {
  // The energy icon: fade in, then a callback pauses the sequence; once played again a
  // local move starts together with a scale pulse played twice back and forth.
  Transform& icon = NewTransform("Icon");
  float alpha = 0.0f;
  int completes = 0;
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(0.1f)
      .Append(Tweens::To<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.2f))
      .AppendCallback([&] { s.Pause(); })
      .Append(Tweens::LocalMove(icon, {2.0f, 0.0f, 0.0f}, 0.4f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(icon, 1.2f, 0.2f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo))
      .Append(Tweens::LocalMove(icon, {2.0f, 3.0f, 0.0f}, 0.2f).SetEase(Ease::Linear))
      .OnComplete([&] { ++completes; });

  Run(1.0f);
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  EXPECT_FLOAT_EQ(icon.localPosition().x, 0.0f);  // held at the pause
  EXPECT_NEAR(s.Elapsed(), 0.3f, 1e-5f);
  EXPECT_FALSE(s.IsPlaying());

  s.Play();
  Run(0.2f);
  EXPECT_NEAR(icon.localPosition().x, 1.0f, 1e-3f);
  EXPECT_NEAR(icon.localScale().x, 1.2f, 1e-3f);
  Run(0.2f);
  EXPECT_NEAR(icon.localPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(icon.localScale().x, 1.0f, 1e-4f);
  Run(0.1f);  // the last move starts from the end of the previous one
  EXPECT_NEAR(icon.localPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(icon.localPosition().y, 1.5f, 1e-3f);
  Run(0.2f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequenceRestartLoopsRewindAndFireCallbacksEachLoop) {
  Transform& t = NewTransform();
  int hits = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMoveX(t, 3.0f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.0f, [&] { ++hits; })
      .SetLoops(2);
  Run(1.25f);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);  // second loop, rewound to 0 first
  EXPECT_EQ(hits, 2);
  Run(1.0f);
  EXPECT_FLOAT_EQ(t.localPosition().x, 3.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillByTargetStopsTweensWithoutCompleting) {
  GameObject* go = scene_.CreateGameObject("Pointer");
  Transform& other = NewTransform("Other");
  int completes = 0;
  int kills = 0;
  Tween move =
      Tweens::LocalMove(go->transform(), {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
      });
  Tween scale = Tweens::Scale(go->transform(), 2.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween untouched = Tweens::Scale(other, 2.0f, 1.0f);
  Run(0.5f);
  const Vector3 held = go->transform().localPosition();
  EXPECT_TRUE(Tweens::IsTweening(&go->transform()));
  // Killing by the game object reaches the tweens of its transform.
  EXPECT_EQ(Tweens::Kill(go), 2);
  Run(1.0f);
  EXPECT_EQ(go->transform().localPosition(), held);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(go));
  EXPECT_FLOAT_EQ(other.localScale().x, 2.0f);
  EXPECT_TRUE(untouched.IsComplete());

  // With complete, the tween jumps to its end and reports completion.
  Tween again = Tweens::LocalMove(go->transform(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completes; });
  Run(0.1f);
  EXPECT_EQ(Tweens::Kill(&go->transform(), true), 1);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 5.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TargetDeathEndsTweenAndSequenceSkipsDeadChild) {
  GameObject* a = scene_.CreateGameObject("A");
  GameObject* b = scene_.CreateGameObject("B");
  int completes = 0;
  Tween solo = Tweens::LocalMove(a->transform(), {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completes; });
  int callbacks = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(b->transform(), 2.0f, 0.5f)).AppendCallback([&] { ++callbacks; });
  Run(0.2f);
  scene_.DestroyImmediate(a);
  scene_.DestroyImmediate(b);
  Run(1.0f);  // would touch freed transforms if the liveness token were not checked
  EXPECT_FALSE(solo.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  Time::setTargetFrameRate(50);
  FrameLoop loop(scene_);
  Transform& game = NewTransform("Game");
  Transform& menu = NewTransform("Menu");
  Tweens::LocalMoveX(game, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMoveX(menu, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  int delayed = 0;
  Tweens::DelayedCall(0.2f, [&] { ++delayed; });
  loop.RunFrames(6);  // 0.1 s
  Time::setTimeScale(0.0f);
  loop.RunFrames(25);
  EXPECT_NEAR(game.localPosition().x, 0.1f, 1e-4f);
  EXPECT_NEAR(menu.localPosition().x, 0.6f, 1e-4f);
  EXPECT_EQ(delayed, 0);
  Time::setTimeScale(1.0f);
  loop.RunFrames(5);
  EXPECT_NEAR(game.localPosition().x, 0.2f, 1e-4f);
  EXPECT_EQ(delayed, 1);
}

TEST_F(TweenTest, PathPassesThroughWayPointsAtSteadySpeed) {
  Transform& t = NewTransform();
  const std::vector<Vector3> points = {{2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 1.0f}};
  Tween path = Tweens::Path(t, points, 3.0f);
  auto* core = static_cast<PathTweener*>(path.core().get());
  float nearest[3] = {1e9f, 1e9f, 1e9f};
  Vector3 last = t.position();
  std::vector<float> stepLengths;
  for (int i = 0; i < 300; ++i) {
    system().Step(0.01f, 0.01f);
    for (int k = 0; k < 3; ++k) nearest[k] = std::min(nearest[k], Vector3::Distance(t.position(), points[k]));
    stepLengths.push_back(Vector3::Distance(t.position(), last));
    last = t.position();
  }
  for (float d : nearest) EXPECT_LT(d, 0.02f);
  EXPECT_EQ(t.position(), points.back());
  EXPECT_GT(core->length(), 6.23f);  // at least the polyline through the points: 2 + 2 + sqrt(5)
  // Constant speed: every frame covers about the same arc length (chord resolution 10).
  const float mean = core->length() / 300.0f;
  for (size_t i = 1; i < stepLengths.size(); ++i) EXPECT_NEAR(stepLengths[i], mean, mean * 0.15f) << i;
}

TEST_F(TweenTest, RoutineAwaitsTweenCompletion) {
  // A breathing button: scale up, wait for it, hold, scale back.
  struct Breath : Component {
    std::vector<float> log;
    Routine Pulse() {
      co_await Tweens::Scale(transform(), 1.2f, 0.2f).SetEase(Ease::OutSine).WaitForCompletion();
      log.push_back(static_cast<float>(Time::time()));
      co_await WaitForSeconds(0.1f);
      co_await Tweens::Scale(transform(), 1.0f, 0.2f).SetEase(Ease::OutSine).WaitForCompletion();
      log.push_back(static_cast<float>(Time::time()));
    }
  };
  Time::setTargetFrameRate(50);
  FrameLoop loop(scene_);
  auto* breath = scene_.CreateGameObject("Button")->AddComponent<Breath>();
  loop.RunFrame();
  breath->StartRoutine(breath->Pulse());
  loop.RunFrames(40);
  ASSERT_EQ(breath->log.size(), 2u);
  EXPECT_NEAR(breath->log[0], 0.22f, 0.011f);  // resumes the frame after the tween ended
  EXPECT_NEAR(breath->log[1], 0.54f, 0.03f);
  EXPECT_FLOAT_EQ(breath->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace engine
