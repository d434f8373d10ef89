// A pour of a thousand drops onto a thick drawn barrier: nothing may tunnel through
// the barrier into the sealed pocket under it, and nothing may leave the container.
//
// The scene (world units): a U-shaped container 12 wide; on its right wall a sealed
// pocket (a shelf for its floor, a post for its left side) whose lid is the drawn
// barrier, a dynamic continuous body resting on the post and on a ledge of the wall.
// Drops fall 8 units onto the barrier (about 14 units per second on impact, more
// than a small drop's radius plus the barrier's half thickness per step), run off
// its free end and fill the container.
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "physics_test_scene.h"

namespace engine::testing_physics {
namespace {

constexpr int kDrops = 1000;
constexpr int kSteps = 1500;        // 30 s at 0.02 s
constexpr float kWallInner = 6.0f;  // container interior: |x| < 6, y > 0
constexpr float kBarrierY = 13.6f;  // the barrier's centre line
constexpr float kEdgeRadius = 0.1f;
constexpr float kPocketLeft = 2.1f;  // pocket interior: x in (2.1, 6), y in (12, 13.5)
constexpr float kPocketFloor = 12.0f;

class DropsTest : public PhysicsTest {
 protected:
  void BuildContainer() {
    Box({0.0f, -0.5f}, {14.0f, 1.0f});                // floor
    Box({-kWallInner - 0.5f, 12.5f}, {1.0f, 26.0f});  // left wall
    Box({kWallInner + 0.5f, 12.5f}, {1.0f, 26.0f});   // right wall
    // The pocket: a shelf for its floor, a post on its left, a ledge on the wall.
    Box({3.8f, kPocketFloor - 0.25f}, {4.4f, 0.5f});
    Box({(1.6f + kPocketLeft) * 0.5f, 12.75f}, {0.5f, 1.5f});
    Box({5.8f, 13.25f}, {0.4f, 0.5f});
  }

  RigidBody2D* BuildBarrier() {
    auto* go = scene.CreateGameObject("barrier");
    go->transform().SetPosition({3.8f, kBarrierY, 0.0f});
    auto* body = go->AddComponent<RigidBody2D>();
    body->SetMass(5.0f);
    body->SetDrag(3.0f);
    body->SetAngularDrag(0.5f);
    body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    body->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    body->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    auto* edge = go->AddComponent<EdgeCollider2D>();
    edge->SetEdgeRadius(kEdgeRadius);
    edge->SetPoints({{-2.1f, 0.0f}, {-0.7f, 0.0f}, {0.7f, 0.0f}, {2.08f, 0.0f}});
    return body;
  }

  // A row of drops across the barrier, pushed down like a shower's stream.
  void SpawnRow(std::mt19937& rng, std::vector<GameObject*>& drops) {
    std::uniform_real_distribution<float> radius(0.1f, 0.25f);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
    static const auto water = PhysicsMaterial2D::Create("water", 0.0f, 0.0f);
    for (int i = 0; i < 6 && static_cast<int>(drops.size()) < kDrops; ++i) {
      auto* go = scene.CreateGameObject("drop");
      go->transform().SetPosition({2.5f + 0.55f * static_cast<float>(i) + jitter(rng), kBarrierY + 8.0f, 0.0f});
      auto* body = go->AddComponent<RigidBody2D>();
      body->SetVelocity({0.0f, -6.0f});
      auto* circle = go->AddComponent<CircleCollider2D>();
      circle->SetRadius(radius(rng));
      circle->SetSharedMaterial(water);
      drops.push_back(go);
    }
  }
};

TEST_F(DropsTest, AThousandDropsNeverCrossTheBarrierOrLeaveTheContainer) {
  BuildContainer();
  RigidBody2D* barrier = BuildBarrier();
  std::mt19937 rng(20240611u);
  std::vector<GameObject*> drops;
  for (int step = 0; step < kSteps; ++step) {
    if (step % 5 == 0) SpawnRow(rng, drops);
    loop.RunFrame();
  }
  ASSERT_EQ(static_cast<int>(drops.size()), kDrops);

  int inPocket = 0, outside = 0, onTop = 0;
  for (GameObject* d : drops) {
    const Vector2 p = Pos(d);
    if (p.x > kPocketLeft && p.x < kWallInner && p.y > kPocketFloor && p.y < kBarrierY) ++inPocket;
    if (std::fabs(p.x) >= kWallInner || p.y <= 0.0f) ++outside;
    if (p.y > kBarrierY) ++onTop;
  }
  EXPECT_EQ(inPocket, 0);
  EXPECT_EQ(outside, 0);
  // The scene did what it is for: fast drops met the barrier, which stayed on its
  // supports, and the water ran off it into the container below.
  EXPECT_GT(PhysicsWorld::Of(scene).heldBackCount(), 0);
  EXPECT_NEAR(barrier->position().y, kBarrierY, 0.05f);
  EXPECT_NEAR(barrier->rotation(), 0.0f, 1.0f);
  EXPECT_LT(onTop, kDrops / 10);
}

// A body stopped at its first touch of a continuous body gets its speed back after
// the step, so the collision itself still happens: with no bounce, both move on
// together with the ball's momentum shared (1 kg at 30 u/s onto 5 kg: 5 u/s).
TEST_F(DropsTest, AFastBallStopsOnAContinuousBodyAtRestAndHandsOverItsMomentum) {
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    auto* target = s.CreateGameObject("barrier");
    auto* body = target->AddComponent<RigidBody2D>();
    body->SetMass(5.0f);
    body->SetGravityScale(0.0f);
    if (continuous) body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    auto* edge = target->AddComponent<EdgeCollider2D>();
    edge->SetEdgeRadius(kEdgeRadius);
    edge->SetPoints({{-2.0f, 0.0f}, {2.0f, 0.0f}});
    auto* ballObject = s.CreateGameObject("ball");
    ballObject->transform().SetPosition({0.0f, 2.05f, 0.0f});
    auto* ball = ballObject->AddComponent<RigidBody2D>();
    ball->SetGravityScale(0.0f);
    ball->SetVelocity({0.0f, -30.0f});  // 0.6 units per step; radius plus half thickness is 0.2
    ballObject->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    l.RunFrames(15);
    if (continuous) {
      EXPECT_GT(ball->position().y - body->position().y, 0.18f);
      EXPECT_NEAR(ball->velocity().y, -5.0f, 0.2f);
      EXPECT_NEAR(body->velocity().y, -5.0f, 0.2f);
    } else {
      EXPECT_LT(ball->position().y, body->position().y - 1.0f) << "the discrete control case should pass through";
    }
  }
  Scene::SetActive(&scene);
}

// Each drop looks for its neighbours with a circle overlap every step, and meets
// walls as often as drops: the circle against a turned box must be exact at faces
// and corners (the box's skin of 0.01 counts as part of it).
TEST_F(DropsTest, TheNeighbourSearchCircleMeetsABoxExactlyAtFacesAndCorners) {
  auto* wall = Box({0.0f, 0.0f}, {2.0f, 1.0f});
  wall->transform().SetRotation(90.0f);  // now 1 wide and 2 tall
  loop.RunFrame();
  struct Case {
    const char* name;
    Vector2 center;
    float radius;
    bool hits;
  };
  const float skin = 0.01f;
  const float corner = 0.3f / std::sqrt(2.0f);  // a corner's distance along the diagonal
  const Case cases[] = {
      {"centre inside", {0.2f, 0.9f}, 0.05f, true},
      {"just off the right face", {0.5f + skin + 0.31f, 0.0f}, 0.3f, false},
      {"touching the right face", {0.5f + skin + 0.29f, 0.0f}, 0.3f, true},
      {"just off the top face", {0.0f, 1.0f + skin + 0.31f}, 0.3f, false},
      {"beyond the corner, within both face slabs' reach", {0.5f + corner + 0.02f, 1.0f + corner + 0.02f}, 0.3f, false},
      {"at the corner", {0.5f + corner, 1.0f + corner}, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Physics2D::OverlapCircle(c.center, c.radius) != nullptr, c.hits);
  }
}

// A layer changed between steps counts for the next query at once.
TEST_F(DropsTest, AQueryRightAfterALayerChangeSeesTheNewLayer) {
  auto* drop = Ball({0.0f, 0.0f}, 0.2f, /*dynamic=*/false);
  loop.RunFrame();
  std::vector<Collider2D*> hits;
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0.0f, 0.0f}, 0.3f, hits, 1u << 4), 0);
  drop->SetLayer(4);
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0.0f, 0.0f}, 0.3f, hits, 1u << 4), 1);
  drop->SetLayer(0);
  EXPECT_EQ(Physics2D::OverlapCircle({0.0f, 0.0f}, 0.3f, 1u << 4), nullptr);
}

}  // namespace
}  // namespace engine::testing_physics
