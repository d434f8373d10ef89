// The drawing component through the real pointer path in the drawing sandbox: taps,
// straight and frozen strokes, the interface and obstacle refusals, pause, the pool,
// and the simplification on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/time.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/templates/templates.h"
#include "game/manager/game_manager.h"
#include "tests/game/drawing/drawing_fixture.h"

namespace game::test {
namespace {

using engine::Vector2;

// Adds nothing to DrawingFixture but a suite name. The tests share its generator gen, the sandbox
// parts and the counters generated and started, which count the two barrier events.
class CurveBarrierGeneratorTest : public DrawingFixture {};

TEST_F(CurveBarrierGeneratorTest, TemplateBuildsTheGeneratorWithItsPool) {
  ASSERT_NE(gen, nullptr);
  EXPECT_FLOAT_EQ(gen->lineThickness, 0.2f);
  const auto pool = gen->barrierPool();
  ASSERT_EQ(pool.size(), 10u);
  for (engine::GameObject* b : pool) {
    EXPECT_EQ(b->name(), "PooledBarrier");
    EXPECT_FALSE(b->activeSelf());
    auto* edge = b->GetComponent<engine::EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    // Half of the line thickness of 0.2, so the collider reaches as far to each side of the curve
    // as the drawn line does.
    EXPECT_FLOAT_EQ(edge->edgeRadius(), 0.1f);
    auto* body = b->GetComponent<engine::RigidBody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 5.0f);
    EXPECT_EQ(body->sleepMode(), engine::RigidbodySleepMode2D::NeverSleep);
  }
  ASSERT_NE(gen->barrierPhysicsMaterial, nullptr);
  EXPECT_EQ(gen->barrierPhysicsMaterial->name(), "BarrierPhysics");
  EXPECT_FLOAT_EQ(gen->barrierPhysicsMaterial->friction(), 0.0f);
  EXPECT_FLOAT_EQ(gen->barrierPhysicsMaterial->bounciness(), 0.1f);
}

TEST_F(CurveBarrierGeneratorTest, BarrierMaterialPaintsTheLiveLineAndTheBarriers) {
  // The fixture's own generator would take the same strokes, so it is switched off and only the
  // one built below draws.
  gen->gameObject().SetActive(false);
  engine::GameObject* line = engine::Templates::InstantiateText(scene, R"({"name": "WoodLine", "components": [
      {"type": "CurveBarrierGenerator", "fields": {"barrierMaterial": {"name": "Wood", "tileLength": 0.6,
        "texture": {"size": [16, 8], "pattern": "stripes", "colors": ["#8C6650", "#6B4A3A"]}}}}]})",
                                                                "wood_line.json");
  ASSERT_NE(line, nullptr) << engine::Templates::LastError();
  loop.RunFrame();
  auto* wood = line->GetComponent<CurveBarrierGenerator>();
  ASSERT_NE(wood->lineRenderer(), nullptr);
  ASSERT_NE(wood->lineRenderer()->material, nullptr);
  EXPECT_EQ(wood->lineRenderer()->material->name, "Wood");
  Stroke({{-2.0f, 2.0f}, {0.0f, 2.0f}});
  // Barriers are children of the generator that made them, and pooled ones wait there inactive, so
  // the active child is the one just drawn.
  const engine::Transform* barrier = nullptr;
  for (engine::Transform* t : line->transform().children())
    if (t->gameObject().activeSelf()) barrier = t;
  ASSERT_NE(barrier, nullptr);
  auto* lr = barrier->gameObject().GetComponent<engine::LineRenderer>();
  // Compares the material itself rather than its name: the barrier must share the generator's
  // material.
  EXPECT_EQ(lr->material, wood->barrierMaterial);
  EXPECT_EQ(lr->textureMode, engine::LineTextureMode::Tile);
}

TEST_F(CurveBarrierGeneratorTest, TapEndsDrawingAndStartsTheLevelWithoutABarrier) {
  // In the one-frame case both events are queued before the frame runs, so the press has to be
  // noticed although the pointer is already up again by the end of that frame.
  for (bool oneFrame : {false, true}) {
    SCOPED_TRACE(oneFrame ? "press and release in one frame" : "release a frame later");
    gen->ResetDrawing();
    generated = 0;
    if (oneFrame) {
      engine::Input::PushPointerDown(ToScreen({0.0f, 2.0f}));
      engine::Input::PushPointerUp(ToScreen({0.0f, 2.0f}));
      loop.RunFrame();
    } else {
      Down({0.0f, 2.0f});
      Up({0.0f, 2.0f});
    }
    EXPECT_EQ(gen->rawPoints().size(), 1u);
    EXPECT_TRUE(gen->isDrawed);
    // The generated event goes out even though a single point makes no barrier, so listeners must
    // not take it as proof that one exists. The counter was reset above, so this is one event for
    // each tap; started is not reset and stays at 1 over both.
    EXPECT_EQ(generated, 1);
    EXPECT_TRUE(ActiveBarriers().empty());
    EXPECT_EQ(gen->lineRenderer()->positionCount(), 0);
  }
  EXPECT_EQ(started, 1) << "CurveBarrierStarted goes out once in the component's life";
}

TEST_F(CurveBarrierGeneratorTest, StraightStrokeBecomesATwoPointBarrierAtItsMean) {
  std::vector<Vector2> points;
  // Ten points 0.6 apart run from x = -3.0 to 2.4, so their mean is -0.3. The collider points are
  // relative to that mean: -3.0 + 0.3 = -2.7 and 2.4 + 0.3 = 2.7.
  for (int i = 0; i < 10; ++i) points.push_back({-3.0f + 0.6f * static_cast<float>(i), 2.0f});
  Down(points.front());
  for (size_t i = 1; i < points.size(); ++i) {
    Move(points[i]);
    // The live line follows in the same frame.
    EXPECT_EQ(gen->lineRenderer()->positionCount(), static_cast<int>(i + 1));
  }
  Up(points.back());
  // Still ten: the release at the place of the last move adds no point of its own.
  ASSERT_EQ(gen->rawPoints().size(), 10u);
  ASSERT_EQ(gen->simplifiedPoints().size(), 2u);
  EXPECT_NEAR(gen->simplifiedPoints()[0].x, -3.0f, 1e-4f);
  EXPECT_NEAR(gen->simplifiedPoints()[1].x, 2.4f, 1e-4f);
  const auto barriers = ActiveBarriers();
  ASSERT_EQ(barriers.size(), 1u);
  engine::GameObject* b = barriers[0];
  EXPECT_EQ(b->name(), "CurvedBarrier");
  EXPECT_EQ(b->tag(), "Barrier");
  auto* edge = b->GetComponent<engine::EdgeCollider2D>();
  ASSERT_EQ(edge->pointCount(), 2);
  EXPECT_NEAR(edge->points()[0].x, -2.7f, 1e-4f);
  EXPECT_NEAR(edge->points()[1].x, 2.7f, 1e-4f);
  EXPECT_NEAR(edge->points()[0].y, 0.0f, 1e-4f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Barrier generated with 2 points"));
  EXPECT_EQ(generated, 1);
  // The barrier is placed at the mean before it starts to fall.
  const engine::Vector3 p = b->transform().position();
  EXPECT_NEAR(p.x, -0.3f, 1e-3f);
  // Physics may already have moved the body in the frame of the release, so the height is checked
  // as a range just below 2.
  EXPECT_LT(p.y, 2.0f + 1e-4f);
  EXPECT_GT(p.y, 1.9f);
}

TEST_F(CurveBarrierGeneratorTest, LiveLineReachesThePointerBetweenSamples) {
  Down({-2.0f, 2.0f});
  Move({-1.8f, 2.1f});  // closer than the sampling distance: no point, the line reaches it
  EXPECT_EQ(gen->rawPoints().size(), 1u);
  // One sampled point plus a loose end at the pointer. The move was about 0.22 long, too short to
  // be sampled.
  ASSERT_EQ(gen->lineRenderer()->positionCount(), 2);
  EXPECT_NEAR(gen->lineRenderer()->GetPosition(1).x, -1.8f, 1e-4f);
  // About 0.81 from the last sampled point, so this one is kept. It takes the place of the loose
  // end, which is why the line still has two positions.
  Move({-1.2f, 2.1f});  // sampled
  EXPECT_EQ(gen->rawPoints().size(), 2u);
  EXPECT_EQ(gen->lineRenderer()->positionCount(), 2);
  Up({-1.2f, 2.1f});
  EXPECT_EQ(gen->lineRenderer()->positionCount(), 0);
}

TEST_F(CurveBarrierGeneratorTest, TouchDrawsWhatTheMouseDraws) {
  const std::vector<Vector2> stroke = {{-3.0f, 2.0f}, {-2.0f, 1.4f}, {-1.0f, 1.1f}, {0.0f, 1.4f}, {1.0f, 2.0f}};
  Stroke(stroke);
  // A copy, because the finger stroke below replaces the generator's points.
  const std::vector<Vector2> byMouse = gen->simplifiedPoints();
  // Puts the mouse-drawn barrier away and lets drawing start again. ResetDrawing would also allow
  // a new stroke, but would leave the old barrier standing.
  gen->ClearRawPoints();
  loop.RunFrame();
  auto finger = [&](Uint32 type, Vector2 world) {
    const Vector2 s = ToScreen(world);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    // SDL gives finger positions as fractions of the window with y running down from the top,
    // while ToScreen gives pixels with y running up. In the 540 by 960 window, pixel (270, 240)
    // becomes (0.5, 0.75).
    e.tfinger.x = s.x / 540.0f;
    e.tfinger.y = 1.0f - s.y / 960.0f;
    engine::Input::HandleEvent(e);
    loop.RunFrame();
  };
  finger(SDL_FINGERDOWN, stroke.front());
  for (size_t i = 1; i < stroke.size(); ++i) finger(SDL_FINGERMOTION, stroke[i]);
  finger(SDL_FINGERUP, stroke.back());
  ASSERT_EQ(gen->simplifiedPoints().size(), byMouse.size());
  for (size_t i = 0; i < byMouse.size(); ++i) {
    EXPECT_NEAR(gen->simplifiedPoints()[i].x, byMouse[i].x, 1e-3f);
    EXPECT_NEAR(gen->simplifiedPoints()[i].y, byMouse[i].y, 1e-3f);
  }
  // The counter is not reset between the strokes, so 2 means one event from the mouse and one from
  // the finger.
  EXPECT_EQ(generated, 2);
}

TEST_F(CurveBarrierGeneratorTest, TwoRawPointsStayAsTheyAre) {
  Down({-1.0f, 2.0f});
  Move({1.0f, 2.5f});
  Up({1.0f, 2.5f});
  ASSERT_EQ(gen->rawPoints().size(), 2u);
  // With only two points there is nothing to leave out, so the simplified stroke must equal the
  // raw one exactly.
  EXPECT_EQ(gen->simplifiedPoints(), gen->rawPoints());
  EXPECT_EQ(ActiveBarriers().size(), 1u);
}

TEST_F(CurveBarrierGeneratorTest, StrokeThroughTheBatherFreezesAndResumesOnlyNearItsEntry) {
  const float y = DrawingSandbox::kBather.y;
  // Entry at x = -3.2 (inside: 0.6 from the centre, the test circle reaches 0.85).
  struct Case {
    const char* name;
    Vector2 leave;
    bool resumes;
  };
  // Both exits are clear of the test circle: x = -3.47 is 0.87 from the centre, and the point 0.9
  // above the entry is about 1.08 from it. What differs is the distance to the entry point, and
  // that alone decides whether the stroke goes on.
  for (const Case& c : {Case{"leaves 0.27 from the entry", {-3.47f, y}, true},
                        Case{"leaves 0.9 from the entry", {-3.2f, y + 0.9f}, false}}) {
    SCOPED_TRACE(c.name);
    gen->ClearRawPoints();
    loop.RunFrame();
    generated = 0;
    Down({-5.0f, y});
    Move({-4.3f, y});
    Move({-3.2f, y});
    EXPECT_TRUE(gen->isOut());
    // Only -5.0 and -4.3 are kept; the point that entered the obstacle is not part of the stroke.
    EXPECT_EQ(gen->rawPoints().size(), 2u);
    Move(c.leave);
    if (c.resumes) {
      EXPECT_FALSE(gen->isOut());
      EXPECT_FALSE(gen->isDrawed);
      EXPECT_EQ(gen->rawPoints().size(), 2u) << "the point that leaves is not added";
      Move({-3.6f, y + 1.2f});
      EXPECT_EQ(gen->rawPoints().size(), 3u);
      Up({-3.6f, y + 1.2f});
    } else {
      EXPECT_TRUE(gen->isDrawed) << "cut where it entered";
      // The barrier is announced at the cut, while the pointer is still down. The release further
      // on must not announce it again, which the shared check after the branches makes sure of.
      EXPECT_EQ(generated, 1);
      Move({-2.0f, y + 2.0f});
      Up({-2.0f, y + 2.0f});
      EXPECT_EQ(gen->rawPoints().size(), 2u);
    }
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(ActiveBarriers().size(), 1u);
  }
}

TEST_F(CurveBarrierGeneratorTest, StrokeReleasedWhileFrozenDoesNotCutTheNextOne) {
  const float y = DrawingSandbox::kBather.y;
  Down({-5.0f, y});
  Move({-4.3f, y});
  Move({-3.2f, y});
  ASSERT_TRUE(gen->isOut());
  Up({-3.2f, y});
  // Releasing inside the obstacle still makes a barrier from the two points drawn before the
  // entry.
  EXPECT_EQ(ActiveBarriers().size(), 1u);
  gen->ResetDrawing();
  Stroke({{-2.0f, 2.0f}, {-1.0f, 2.0f}, {0.0f, 2.0f}});
  // All three points are sampled, so the frozen state ended with the stroke it belonged to.
  EXPECT_EQ(gen->rawPoints().size(), 3u);
  // ResetDrawing only allows a new stroke; the barrier of the first one stays in the scene.
  EXPECT_EQ(ActiveBarriers().size(), 2u);
}

TEST_F(CurveBarrierGeneratorTest, PressesOnTheButtonOrAnObstacleDrawNothing) {
  // The button's centre on screen (the canvas scales the 1080-wide design by 0.5).
  const Vector2 button{270.0f, 890.0f};
  engine::Input::PushPointerDown(button);
  loop.RunFrame();
  EXPECT_TRUE(gen->touchStartedOnUI());
  EXPECT_FALSE(gen->isValidTouch());
  // The pointer leaves the button while held down. Where the press began decides for the whole
  // touch, so dragging out into free space must not start a stroke.
  engine::Input::PushPointerMove({270.0f, 600.0f});
  loop.RunFrame();
  engine::Input::PushPointerUp({270.0f, 500.0f});
  loop.RunFrame();
  EXPECT_TRUE(gen->rawPoints().empty());
  EXPECT_EQ(generated, 0);
  EXPECT_EQ(started, 0);

  for (Vector2 obstacle : {DrawingSandbox::kBanCenter, DrawingSandbox::kBather}) {
    log.Clear();
    Down(obstacle);
    EXPECT_FALSE(gen->isValidTouch());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Touch started on UI, ignoring"));
    // As with the button, moving away from the obstacle does not make the touch valid.
    Move(obstacle + Vector2{3.0f, 3.0f});
    Up(obstacle + Vector2{3.0f, 3.0f});
    EXPECT_TRUE(gen->rawPoints().empty());
    EXPECT_EQ(generated, 0);
  }
}

TEST_F(CurveBarrierGeneratorTest, ButtonClickResetsDrawingOneFrameLater) {
  Stroke({{-2.0f, 2.0f}, {-1.0f, 2.2f}, {0.0f, 2.0f}});
  ASSERT_TRUE(gen->isDrawed);
  ASSERT_EQ(ActiveBarriers().size(), 1u);
  // Press and release are queued together, so the whole click falls into the next frame.
  engine::Input::PushPointerDown({270.0f, 890.0f});
  engine::Input::PushPointerUp({270.0f, 890.0f});
  loop.RunFrame();  // the click: barriers cleared, the reset waits a frame
  EXPECT_TRUE(gen->isDrawed);
  EXPECT_TRUE(ActiveBarriers().empty());
  loop.RunFrame();
  EXPECT_FALSE(gen->isDrawed);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Drawing reset complete"));
  // Drawing works again, and the button press itself drew nothing.
  Stroke({{-2.0f, 2.0f}, {0.0f, 2.0f}});
  EXPECT_EQ(ActiveBarriers().size(), 1u);
  EXPECT_EQ(generated, 2);
}

TEST_F(CurveBarrierGeneratorTest, NothingIsSampledWhilePaused) {
  // In the game the state says it; the sandbox has no game, so its clock does.
  engine::Time::setTimeScale(0.0f);
  Down({-2.0f, 2.0f});
  Move({-1.0f, 2.0f});
  Move({0.0f, 2.0f});
  Up({0.0f, 2.0f});
  EXPECT_TRUE(gen->rawPoints().empty());
  EXPECT_FALSE(gen->isDrawed);
  EXPECT_EQ(generated + started, 0);
  engine::Time::setTimeScale(1.0f);
  // Exactly one event: nothing of the stroke made during the pause is left over to be finished
  // now.
  Stroke({{-2.0f, 2.0f}, {-1.0f, 2.0f}});
  EXPECT_EQ(generated, 1);
}

TEST_F(CurveBarrierGeneratorTest, GamePausedStateStopsSamplingInTheGame) {
  auto* game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  engine::GameObject* line = engine::Templates::InstantiateAddress(scene, "Line");
  // Leaves the generator made from the "Line" template as the only one that takes the strokes.
  gen->gameObject().SetActive(false);
  loop.RunFrame();
  auto* inGame = line->GetComponent<CurveBarrierGenerator>();
  game->UpdateState(GameState::PAUSED);
  Stroke({{-2.0f, 2.0f}, {-1.0f, 2.0f}});
  EXPECT_TRUE(inGame->rawPoints().empty());
  game->UpdateState(GameState::RUNNING);
  Stroke({{-2.0f, 2.0f}, {-1.0f, 2.0f}});
  // Two points, both from the second stroke: the one made in the paused state was dropped, not
  // held back until the game ran again.
  EXPECT_EQ(inGame->rawPoints().size(), 2u);
}

TEST_F(CurveBarrierGeneratorTest, EleventhBarrierIsMadeOutsideThePoolAndPooledOnesComeBackUnturned) {
  // Eleven strokes for a pool of ten, at heights from 8.0 down to 1.0 in steps of 0.7 so that they
  // start apart. ResetDrawing after each allows the next and leaves the barriers active.
  for (int i = 0; i < 11; ++i) {
    const float y = 8.0f - 0.7f * static_cast<float>(i);
    Stroke({{-4.5f, y}, {-3.5f, y}});
    gen->ResetDrawing();
  }
  const auto active = ActiveBarriers();
  ASSERT_EQ(active.size(), 11u);
  const auto pool = gen->barrierPool();
  EXPECT_EQ(pool.size(), 10u);
  int outside = 0;
  for (engine::GameObject* b : active) outside += std::find(pool.begin(), pool.end(), b) == pool.end() ? 1 : 0;
  EXPECT_EQ(outside, 1);

  // Let them fall and tumble, put them back, and draw again: the reused barrier is
  // where the stroke is and lies as it was drawn.
  loop.RunFrames(150);
  gen->ClearRawPoints();
  EXPECT_TRUE(ActiveBarriers().empty());
  // Set by hand so that the check does not depend on how the barriers happened to fall: reuse has
  // to clear this angle.
  pool.front()->transform().SetRotation(40.0f);  // as one that fell onto a slope
  loop.RunFrame();
  Stroke({{-2.0f, 6.0f}, {2.0f, 6.0f}});
  const auto again = ActiveBarriers();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], pool.front());
  EXPECT_NEAR(again[0]->transform().rotation(), 0.0f, 0.5f);
  EXPECT_NEAR(again[0]->transform().position().y, 6.0f, 0.1f);
}

TEST_F(CurveBarrierGeneratorTest, ForbiddenAreaHidesInTheFrameTheBarrierIsAnnounced) {
  ASSERT_TRUE(parts.banArea->activeSelf());
  // Starts as true so that the test also fails if the event never comes.
  bool visibleAtEvent = true;
  EventCenter::Instance()->Subscribe(CustomEventType::CurveBarrierGenerated,
                                     [&](float) { visibleAtEvent = parts.banArea->activeSelf(); });
  Stroke({{-2.0f, 2.0f}, {0.0f, 2.0f}});
  EXPECT_FALSE(visibleAtEvent);
  gen->ResetDrawing();
  // Neither the reset nor the frames after it may bring the area back; once hidden, it stays
  // hidden.
  loop.RunFrames(10);
  EXPECT_FALSE(parts.banArea->activeSelf());
}

TEST(DouglasPeucker, DistancesAndSimplifications) {
  EXPECT_EQ(CurveBarrierGenerator::PerpendicularDistance({0, 0}, {2, 0}, {1, 1}), 1.0f);
  // Start and end coincide, so there is no line to measure from and the result is the plain
  // distance to that point: 3 and 4 give 5.
  EXPECT_FLOAT_EQ(CurveBarrierGenerator::PerpendicularDistance({0, 0}, {0, 0}, {3, 4}), 5.0f);

  struct Case {
    const char* name;
    std::vector<Vector2> in;
    std::vector<Vector2> out;
  };
  // The tolerance is 0.08, so a bump of 0.07 is dropped. In the corner case (2, 0) lies about 1.41
  // from the line between the ends and is kept, while (1, 0) and (2, 1) lie on the two legs and
  // go. In the closed square (2, 2) is farthest from the shared end and splits the loop, and each
  // half then keeps its own corner.
  const std::vector<Case> cases = {
      {"two points", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
      {"within tolerance", {{0, 0}, {1, 0.07f}, {2, 0}}, {{0, 0}, {2, 0}}},
      {"a corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {2, 0}, {2, 2}}},
      // A closed loop keeps its shape (its ends coincide, so there is no base line).
      {"closed square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact comparison works because the result is a selection of the input points, none of them
    // moved or averaged.
    EXPECT_EQ(CurveBarrierGenerator::DouglasPeucker(c.in, 0.08f), c.out);
  }
}

TEST(DouglasPeucker, HundredThousandPointStrokeKeepsItsEndsAndShape) {
  // A fixed seed makes the stroke the same on each run with a given standard library.
  std::mt19937 rng(11);
  std::normal_distribution<float> jitter(0.0f, 0.01f);
  std::vector<Vector2> points;
  for (int i = 0; i < 100000; ++i) {
    const float t = static_cast<float>(i) / 100000.0f;
    // One full sine wave, 8 units wide and 2 high to each side. The jitter has a deviation of
    // 0.01, far below the tolerance of 0.08, so it should add hardly any points.
    points.push_back({-4.0f + 8.0f * t + jitter(rng), 2.0f * std::sin(t * 6.28318f) + jitter(rng)});
  }
  const auto out = CurveBarrierGenerator::DouglasPeucker(points, 0.08f);
  EXPECT_EQ(out.front(), points.front());
  EXPECT_EQ(out.back(), points.back());
  // The lower bound shows that the wave was not flattened to a few points, the upper one that the
  // jitter of 100000 samples was not kept as shape.
  EXPECT_GT(out.size(), 4u);
  EXPECT_LT(out.size(), 200u);
}

}  // namespace
}  // namespace game::test
