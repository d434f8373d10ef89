// Barrier bodies: the speed clamp, the spread of hits, the centre of mass, the
// straight-line tool, and what a drawn barrier does in the real physics: a bowl holds
// a stream of drops, a barrier falling onto a ledge comes to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/drawing/barrier_physics_controller.h"
#include "game/drawing/line_barrier.h"
#include "game/tool/center_of_mass_adjuster.h"
#include "tests/game/drawing/drawing_fixture.h"

namespace game::test {
namespace {

using engine::Vector2;

class BarrierPhysicsTest : public DrawingFixture {
 protected:
  /// A weightless, undamped barrier high in the sandbox with its controller.
  BarrierPhysicsController* FloatingBarrier() {
    engine::GameObject* go = scene.CreateGameObject("TestBarrier");
    go->transform().SetPosition({0.0f, 7.0f, 0.0f});
    body = go->AddComponent<engine::RigidBody2D>();
    body->SetGravityScale(0.0f);
    body->SetMass(1.0f);
    body->SetAngularDrag(0.0f);
    auto* edge = go->AddComponent<engine::EdgeCollider2D>();
    edge->SetEdgeRadius(0.1f);
    edge->SetPoints({{-1.0f, 0.0f}, {1.0f, 0.0f}});
    auto* c = go->AddComponent<BarrierPhysicsController>();
    c->Initialize(gen);
    return c;
  }
  engine::RigidBody2D* body = nullptr;
};

TEST_F(BarrierPhysicsTest, ClampsSpeedsAndStopsADriftingBarrier) {
  FloatingBarrier();
  struct Case {
    const char* name;
    Vector2 velocity;
    float spin;  // degrees per second
    Vector2 expectVelocity;
    float expectSpin;
  };
  const float s = 4.0f / 10.0f;
  for (const Case& c :
       {Case{"6 units/s down-right", {6.0f * 0.6f, -6.0f * 0.8f}, 0.0f, {10.0f * s * 0.6f, -10.0f * s * 0.8f}, 0.0f},
        Case{"spin -20", {0.0f, 0.0f}, -20.0f, {0.0f, 0.0f}, -15.0f},
        Case{"spin +15 stays", {0.0f, 0.0f}, 15.0f, {0.0f, 0.0f}, 15.0f},
        Case{"drift 0.05 stops, a slow spin goes on", {0.05f, 0.0f}, 5.0f, {0.0f, 0.0f}, 5.0f}}) {
    SCOPED_TRACE(c.name);
    body->SetVelocity(c.velocity);
    body->SetAngularVelocity(c.spin);
    loop.RunFrame();
    EXPECT_NEAR(body->velocity().x, c.expectVelocity.x, 1e-4f);
    EXPECT_NEAR(body->velocity().y, c.expectVelocity.y, 1e-4f);
    EXPECT_NEAR(body->angularVelocity(), c.expectSpin, 1e-3f);
  }
}

TEST_F(BarrierPhysicsTest, HitIsSpreadOverFifteenStepsAndLaterHitsFoldIn) {
  BarrierPhysicsController* c = FloatingBarrier();
  ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
  c->ApplyForce({3.0f, 0.0f}, engine::ForceMode2D::Impulse);
  EXPECT_TRUE(c->isApplyingForce());
  EXPECT_EQ(c->forceSteps(), 15);
  EXPECT_NEAR(c->forcePerStep().x, 0.2f, 1e-6f);
  loop.RunFrames(5);
  c->ApplyForce({1.5f, 0.0f}, engine::ForceMode2D::Impulse);  // folded into the running spread
  loop.RunFrame();
  EXPECT_EQ(c->forceSteps(), 15);
  EXPECT_NEAR(c->forcePerStep().x, 0.3f, 1e-6f);
  loop.RunFrames(8);
  EXPECT_TRUE(c->isApplyingForce());
  loop.RunFrame();
  EXPECT_FALSE(c->isApplyingForce()) << "15 steps of 0.02 s";
  // The step that folds the second hit in still pushes the old part: 7 pushes of 0.2,
  // then 8 of 0.3 (a 16th step, as a float timer to 0.3 s would take, would add 0.3).
  EXPECT_NEAR(body->velocity().x, 7 * 0.2f + 8 * 0.3f, 1e-3f);
}

TEST_F(BarrierPhysicsTest, FastBarrierTakesNoPushButTheSpreadStillRunsOut) {
  BarrierPhysicsController* c = FloatingBarrier();
  c->SetEnabled(false);  // no clamp, so the barrier keeps its 9 units/s
  body->SetVelocity({9.0f, 0.0f});
  c->ApplyForce({3.0f, 0.0f}, engine::ForceMode2D::Impulse);
  loop.RunFrames(15);
  EXPECT_FALSE(c->isApplyingForce());
  EXPECT_NEAR(body->velocity().x, 9.0f, 1e-4f);
}

TEST_F(BarrierPhysicsTest, CenterOfMassFollowsTheOffset) {
  engine::GameObject* go = scene.CreateGameObject("Plank");
  auto* rb = go->AddComponent<engine::RigidBody2D>();
  rb->SetGravityScale(0.0f);
  auto* box = go->AddComponent<engine::EdgeCollider2D>();
  box->SetEdgeRadius(0.1f);
  auto* adjuster = go->AddComponent<CenterOfMassAdjuster>();
  adjuster->centerOfMassOffset = {0.4f, -0.1f};
  loop.RunFrame();
  EXPECT_NEAR(rb->centerOfMass().x, 0.4f, 1e-5f);
  EXPECT_NEAR(rb->centerOfMass().y, -0.1f, 1e-5f);
  adjuster->centerOfMassOffset = {-0.3f, 0.0f};
  loop.RunFrame();
  EXPECT_NEAR(rb->centerOfMass().x, -0.3f, 1e-5f);
  EXPECT_EQ(adjuster->lastOffset(), (Vector2{-0.3f, 0.0f}));
}

TEST_F(BarrierPhysicsTest, LineBarrierMakesStraightStaticBarriersOfAtLeastItsLength) {
  gen->gameObject().SetActive(false);
  auto* tool = scene.CreateGameObject("LineTool")->AddComponent<LineBarrier>();
  loop.RunFrame();
  Down({-2.0f, 3.0f});
  Up({-1.1f, 3.0f});  // 0.9 < 1
  EXPECT_TRUE(tool->barriers().empty());
  Down({-2.0f, 2.0f});
  Up({0.0f, 4.0f});
  ASSERT_EQ(tool->barriers().size(), 1u);
  engine::GameObject* b = tool->barriers()[0].Get();
  EXPECT_EQ(b->name(), "LineBarrier");
  EXPECT_EQ(b->layer(), engine::Layers::NameToLayer("WaterBarrier"));
  EXPECT_NEAR(b->transform().rotation(), 45.0f, 1e-3f);
  EXPECT_NEAR(b->transform().position().x, -1.0f, 1e-4f);
  EXPECT_EQ(b->GetComponent<engine::RigidBody2D>()->bodyType(), engine::RigidbodyType2D::Static);
  tool->ClearAllBarriers();
  loop.RunFrame();
  EXPECT_TRUE(tool->barriers().empty());
}

TEST_F(BarrierPhysicsTest, BarrierFallingOntoTheShelfComesToRest) {
  // Above the shelf (x 1..4.2, top at -1.0), clear of the forbidden area.
  Stroke({{1.6f, 1.5f}, {2.4f, 1.5f}, {3.2f, 1.5f}, {3.8f, 1.5f}});
  auto barriers = ActiveBarriers();
  ASSERT_EQ(barriers.size(), 1u);
  engine::Transform& t = barriers[0]->transform();
  loop.RunFrames(250);  // 5 s
  const engine::Vector3 rested = t.position();
  const float angle = t.rotation();
  EXPECT_NEAR(rested.y, -1.0f + 0.1f, 0.03f) << "lying on the shelf";
  loop.RunFrames(250);
  EXPECT_NEAR(t.position().x, rested.x, 1e-3f);
  EXPECT_NEAR(t.position().y, rested.y, 1e-3f);
  EXPECT_NEAR(t.rotation(), angle, 0.05f);
  EXPECT_LT(barriers[0]->GetComponent<engine::RigidBody2D>()->velocity().Magnitude(), 1e-3f);
}

TEST_F(BarrierPhysicsTest, ShallowBowlHoldsAStreamOfDropsForThirtySeconds) {
  // A shallow flat-bottomed bowl right of the bather, below the shelf, drawn as a hand
  // would (points 0.6 apart, slightly wobbly); it falls onto the floor first.
  const std::vector<Vector2> corners = {{0.3f, -5.0f}, {1.3f, -6.4f}, {3.5f, -6.4f}, {4.5f, -5.0f}};
  std::vector<Vector2> bowl;
  for (size_t c = 0; c + 1 < corners.size(); ++c) {
    const int n = static_cast<int>(std::ceil(Vector2::Distance(corners[c], corners[c + 1]) / 0.6f));
    for (int k = c == 0 ? 0 : 1; k <= n; ++k) {
      const Vector2 p = corners[c] + (corners[c + 1] - corners[c]) * (static_cast<float>(k) / static_cast<float>(n));
      bowl.push_back(p + Vector2{0.0f, 0.02f * std::sin(static_cast<float>(bowl.size()) * 1.7f)});
    }
  }
  Stroke(bowl);
  auto barriers = ActiveBarriers();
  ASSERT_EQ(barriers.size(), 1u);
  engine::GameObject* barrier = barriers[0];
  const std::vector<Vector2> local = barrier->GetComponent<engine::EdgeCollider2D>()->points();
  ASSERT_GE(local.size(), 4u) << "the corners at least";
  loop.RunFrames(100);

  // Where a drop is, seen from the barrier: beside its span, or above / below its curve.
  enum class Side { Beside, Above, Below };
  auto where = [&](Vector2 world) {
    const Vector2 p = barrier->transform().worldToLocalMatrix().MultiplyPoint(world);
    if (p.x < local.front().x || p.x > local.back().x) return Side::Beside;
    for (size_t i = 0; i + 1 < local.size(); ++i) {
      if (p.x < local[i].x || p.x > local[i + 1].x) continue;
      const float t = (p.x - local[i].x) / (local[i + 1].x - local[i].x);
      return p.y < local[i].y + (local[i + 1].y - local[i].y) * t ? Side::Below : Side::Above;
    }
    return Side::Beside;
  };

  auto water = engine::PhysicsMaterial2D::Create("water", 0.0f, 0.0f);
  std::vector<engine::RigidBody2D*> drops;
  std::vector<bool> caught;  // inside the bowl once
  const int kDrops = 60;
  int passedThrough = 0;
  for (int frame = 0; frame < 1500; ++frame) {  // 30 s at 50 frames per second
    if (frame % 5 == 0 && static_cast<int>(drops.size()) < kDrops) {
      engine::GameObject* d = scene.CreateGameObject("Drop");
      const float x = 2.4f + 0.25f * std::sin(static_cast<float>(drops.size()));
      d->transform().SetPosition({x, -2.5f, 0.0f});
      auto* rb = d->AddComponent<engine::RigidBody2D>();
      rb->SetMass(0.02f);
      rb->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
      rb->SetVelocity({0.0f, -4.0f});
      auto* circle = d->AddComponent<engine::CircleCollider2D>();
      circle->SetRadius(0.1f);
      circle->SetSharedMaterial(water);
      drops.push_back(rb);
      caught.push_back(false);
    }
    loop.RunFrame();
    for (size_t k = 0; k < drops.size(); ++k) {
      const Side side = where(drops[k]->position());
      if (side == Side::Above) caught[k] = true;
      // A caught drop found below the curve went through the barrier or a joint.
      if (side == Side::Below && caught[k]) {
        ++passedThrough;
        caught[k] = false;
      }
    }
  }
  ASSERT_EQ(static_cast<int>(drops.size()), kDrops);
  int held = 0;
  for (engine::RigidBody2D* d : drops) held += where(d->position()) == Side::Above ? 1 : 0;
  EXPECT_EQ(passedThrough, 0);
  EXPECT_EQ(held, kDrops) << "every drop is still in the bowl";
  EXPECT_LT(std::fabs(barrier->transform().rotation()), 15.0f);
}

}  // namespace
}  // namespace game::test
