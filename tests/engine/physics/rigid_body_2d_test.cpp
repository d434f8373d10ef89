// Bodies and colliders over real Box2D: resting heights, continuous detection,
// motion against hand-computed values, transform sync and determinism.
#include <algorithm>
#include <cstring>

#include "engine/physics/capsule_collider_2d.h"
#include "engine/tween/tweens.h"
#include "physics_test_scene.h"

namespace engine::testing_physics {
namespace {

using RigidBody2DTest = PhysicsTest;

GameObject* Chain(Scene& scene, std::vector<Vector2> points, float radius) {
  auto* go = scene.CreateGameObject("chain");
  auto* edge = go->AddComponent<EdgeCollider2D>();
  edge->SetPoints(std::move(points));
  edge->SetEdgeRadius(radius);
  return go;
}

TEST_F(RigidBody2DTest, BallRestsOnTheSurfaceOfARoundedChain) {
  // A chain with a joint under the ball: it must rest on the thick line's top,
  // radius 0.1 above the points, not on the thin centre line.
  auto* chain = Chain(scene, {{-5.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}}, 0.1f);
  EXPECT_EQ(chain->GetComponent<EdgeCollider2D>()->shapeCount(), 2 + 3);  // 2 boxes, 3 circles
  auto* ball = Ball({0.3f, 2.0f}, 0.25f);
  loop.RunFrames(150);
  EXPECT_NEAR(Pos(ball).y, 0.1f + 0.25f, 0.01f);
  EXPECT_NEAR(Pos(ball).x, 0.3f, 0.01f);
}

TEST_F(RigidBody2DTest, FastSmallBodyPassesThroughWhenDiscreteNotWhenContinuous) {
  for (bool continuous : {false, true}) {
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    Chain(s, {{-5.0f, 0.0f}, {5.0f, 0.0f}}, 0.1f);
    auto* go = s.CreateGameObject("bullet");
    go->transform().SetPosition({0.0f, 3.0f, 0.0f});
    auto* rb = go->AddComponent<RigidBody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(0.05f);
    rb->SetGravityScale(0.0f);
    rb->SetVelocity({0.0f, -60.0f});  // 1.2 units per step against a 0.2 thick line
    if (continuous) rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    l.RunFrames(20);
    if (continuous) {
      EXPECT_GT(go->transform().position().y, 0.0f);
      EXPECT_TRUE(PhysicsWorld::Of(s).stepCount() > 0);
    } else {
      EXPECT_LT(go->transform().position().y, -1.0f) << "the discrete control case should tunnel";
    }
  }
  Scene::SetActive(&scene);
}

TEST_F(RigidBody2DTest, ContinuousPassRunsOnlyWhileAContinuousBodyIsFast) {
  Box({0.0f, -0.5f}, {20.0f, 1.0f});
  auto* go = Ball({0.0f, 0.25f}, 0.25f);
  auto* rb = go->GetComponent<RigidBody2D>();
  rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  loop.RunFrames(5);
  EXPECT_FALSE(PhysicsWorld::Of(scene).lastStepContinuous());
  rb->SetVelocity({30.0f, 0.0f});
  loop.RunFrame();
  EXPECT_TRUE(PhysicsWorld::Of(scene).lastStepContinuous());
}

struct MotionCase {
  const char* name;
  std::function<void(RigidBody2D&)> setUp;
  std::function<void(RigidBody2D&)> perStep;  // before each step, may be empty
  int steps;
  Vector2 velocity;
  float angularVelocity;  // degrees per second
  float tolerance;
};

TEST_F(RigidBody2DTest, MotionMatchesHandComputedValues) {
  const MotionCase cases[] = {
      {"impulse / mass",
       [](RigidBody2D& rb) {
         rb.SetMass(2.0f);
         rb.AddForce({2.0f, 0.0f}, ForceMode2D::Impulse);
       },
       nullptr,
       10,
       {1.0f, 0.0f},
       0.0f,
       1e-5f},
      {"force over one step",
       [](RigidBody2D& rb) {
         rb.SetMass(2.0f);
         rb.AddForce({4.0f, 0.0f});
       },
       nullptr,
       1,
       {0.04f, 0.0f},
       0.0f,
       1e-5f},
      {"gravity scale 0.5 for 1 s",
       [](RigidBody2D& rb) { rb.SetGravityScale(0.5f); },
       nullptr,
       50,
       {0.0f, -0.5f * 9.81f},
       0.0f,
       1e-3f},
      {"drag 1 over one step",
       [](RigidBody2D& rb) {
         rb.SetDrag(1.0f);
         rb.SetVelocity({1.0f, 0.0f});
       },
       nullptr,
       1,
       {1.0f / 1.02f, 0.0f},
       0.0f,
       1e-5f},
      {"angular drag 2 over one step",
       [](RigidBody2D& rb) {
         rb.SetAngularDrag(2.0f);
         rb.SetAngularVelocity(100.0f);
       },
       nullptr,
       1,
       {0.0f, 0.0f},
       100.0f / 1.04f,
       1e-3f},
      // Box 1 x 1, mass 1, centre moved to (0.5, 0): an impulse (0, 1) at the body's
      // origin has arm (-0.5, 0) about the centre: angular impulse -0.5; inertia
      // 1/6 + 0.25 = 5/12; w = -1.2 rad/s = -68.755 deg/s; v = 1.
      {"centre of mass off the origin",
       [](RigidBody2D& rb) {
         rb.SetCenterOfMass({0.5f, 0.0f});
         rb.AddForceAtPosition({0.0f, 1.0f}, rb.position(), ForceMode2D::Impulse);
       },
       nullptr,
       0,
       {0.0f, 1.0f},
       -1.2f * 57.29578f,
       1e-3f},
      {"freeze rotation ignores the arm",
       [](RigidBody2D& rb) {
         rb.SetFreezeRotation(true);
         rb.AddForceAtPosition({0.0f, 1.0f}, rb.position() + Vector2{0.5f, 0.0f}, ForceMode2D::Impulse);
       },
       nullptr,
       1,
       {0.0f, 1.0f},
       0.0f,
       1e-5f},
      {"kinematic ignores forces and gravity",
       [](RigidBody2D& rb) {
         rb.SetBodyType(RigidbodyType2D::Kinematic);
         rb.SetVelocity({0.5f, 0.0f});
       },
       [](RigidBody2D& rb) {
         rb.AddForce({100.0f, 100.0f});
       },
       10,
       {0.5f, 0.0f},
       0.0f,
       1e-6f},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Scene::SetActive(&s);
    PhysicsWorld::Of(s).SetGravity({0.0f, c.name == std::string("gravity scale 0.5 for 1 s") ? -9.81f : 0.0f});
    auto* go = s.CreateGameObject("body");
    auto* rb = go->AddComponent<RigidBody2D>();
    rb->SetAngularDrag(0.0f);
    go->AddComponent<BoxCollider2D>();
    c.setUp(*rb);
    for (int i = 0; i < c.steps; ++i) {
      if (c.perStep) c.perStep(*rb);
      PhysicsWorld::Of(s).OnFixedStep(0.02f);
    }
    EXPECT_NEAR(rb->velocity().x, c.velocity.x, c.tolerance);
    EXPECT_NEAR(rb->velocity().y, c.velocity.y, c.tolerance);
    EXPECT_NEAR(rb->angularVelocity(), c.angularVelocity, c.tolerance * 100.0f);
  }
  Scene::SetActive(&scene);
}

TEST_F(RigidBody2DTest, MassIsSetDirectlyAndShapesSpreadIt) {
  auto* go = scene.CreateGameObject("plank");
  auto* rb = go->AddComponent<RigidBody2D>();
  go->AddComponent<BoxCollider2D>()->SetSize({2.0f, 1.0f});
  rb->SetMass(3.0f);
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
  EXPECT_NEAR(rb->inertia(), 3.0f * (4.0f + 1.0f) / 12.0f, 1e-4f);
  // A second collider moves the centroid but not the mass.
  auto* child = scene.CreateGameObject("weight", &go->transform());
  child->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  child->AddComponent<BoxCollider2D>()->SetSize({2.0f, 1.0f});
  EXPECT_EQ(child->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
  EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
}

TEST_F(RigidBody2DTest, TransformAndBodyStayInStep) {
  auto* go = Ball({0.0f, 0.0f}, 0.5f);
  auto* rb = go->GetComponent<RigidBody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetVelocity({1.0f, 0.0f});
  loop.RunFrames(10);
  EXPECT_NEAR(go->transform().position().x, 0.2f, 1e-5f);
  EXPECT_FALSE(go->transform().hasChanged);
  // A script moves the object: the body follows at the next step.
  go->transform().SetPosition({5.0f, 1.0f, 0.0f});
  go->transform().SetRotation(90.0f);
  loop.RunFrame();
  EXPECT_NEAR(rb->position().x, 5.02f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->rotation(), 90.0f, 1e-3f);
  // Scaling the object rebuilds its collider: a doubled ball now reaches 1 unit.
  go->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  loop.RunFrame();
  EXPECT_TRUE(go->GetComponent<CircleCollider2D>()->OverlapPoint(rb->position() + Vector2{0.0f, 0.95f}));
}

TEST_F(RigidBody2DTest, AnInterpolatedBodyUnderATweenedParentFallsAtG) {
  // The parent slides sideways under a tween (after the interpolation pass, every
  // frame): the body rides along in x and falls freely in y, at 50 frames per
  // second (a step every frame) and at 45 (some frames without a step).
  for (int fps : {50, 45}) {
    SCOPED_TRACE(fps);
    Time::Reset();
    Time::setTargetFrameRate(fps);
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    l.RunFrame();
    auto* parent = s.CreateGameObject("panel");
    auto* go = s.CreateGameObject("barrier", &parent->transform());
    go->transform().SetLocalPosition({0.0f, 50.0f, 0.0f});
    auto* rb = go->AddComponent<RigidBody2D>();
    rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    go->AddComponent<BoxCollider2D>();
    Tweens::LocalMoveX(parent->transform(), 2.0f, 1.0f).SetEase(Ease::Linear);
    const int64_t steps0 = PhysicsWorld::Of(s).stepCount();
    l.RunFrames(fps);  // one second
    const auto n = static_cast<float>(PhysicsWorld::Of(s).stepCount() - steps0);
    ASSERT_NEAR(n, 50.0f, 1.0f);
    const float dt = 0.02f;
    const float fallen = 9.81f * dt * dt * n * (n + 1.0f) * 0.5f;  // semi-implicit Euler
    EXPECT_NEAR(rb->position().y, 50.0f - fallen, 0.02f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * dt * n, 1e-3f);
    EXPECT_NEAR(rb->position().x, 2.0f, 0.1f);
    // A real write by game code still moves the body.
    go->transform().SetPosition({-3.0f, 10.0f, 0.0f});
    l.RunFrame();
    EXPECT_NEAR(rb->position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 10.0f, 0.25f);  // it keeps falling
    Scene::SetActive(nullptr);
  }
  Scene::SetActive(&scene);
}

// Friction of two surfaces mixes as sqrt(a * b); a missing material is 0.4. A box
// launched at 4 units per second along the floor slides v^2 / (2 mu g) before it
// stops; the water's friction 0 keeps it going whatever the floor is.
TEST_F(RigidBody2DTest, MaterialFrictionDecidesHowFarABodySlides) {
  struct Case {
    float body, floor;       // friction; < 0: no material
    float expectedDistance;  // < 0: never stops within the run
  };
  const float g = 9.81f, v = 4.0f;
  auto slide = [&](float mu) { return v * v / (2.0f * mu * g); };
  const Case cases[] = {
      {0.0f, 1.0f, -1.0f},
      {1.0f, 1.0f, slide(1.0f)},
      {0.25f, 1.0f, slide(0.5f)},
      {-1.0f, -1.0f, slide(0.4f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "body " << c.body << " floor " << c.floor);
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    auto* floor = s.CreateGameObject("floor");
    floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
    auto* floorBox = floor->AddComponent<BoxCollider2D>();
    floorBox->SetSize({40.0f, 1.0f});
    if (c.floor >= 0.0f) floorBox->SetSharedMaterial(PhysicsMaterial2D::Create("floor", c.floor, 0.0f));
    auto* go = s.CreateGameObject("box");
    go->transform().SetPosition({0.0f, 0.5f, 0.0f});
    auto* rb = go->AddComponent<RigidBody2D>();
    rb->SetFreezeRotation(true);
    auto* box = go->AddComponent<BoxCollider2D>();
    if (c.body >= 0.0f) box->SetSharedMaterial(PhysicsMaterial2D::Create("body", c.body, 0.0f));
    rb->SetVelocity({v, 0.0f});
    l.RunFrames(76);  // the first frame has no step; then 1.5 s
    if (c.expectedDistance < 0.0f) {
      EXPECT_NEAR(rb->velocity().x, v, 1e-3f);
      EXPECT_NEAR(rb->position().x, v * 1.5f, 0.05f);
    } else {
      EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-3f);
      EXPECT_NEAR(rb->position().x, c.expectedDistance, 0.05f * c.expectedDistance);
    }
  }
  Scene::SetActive(&scene);
}

// Bounciness of two surfaces mixes as the larger. A ball dropped from 2 units
// bounces back to bounciness^2 of the height; the water's 0 on a floor of 0 (or
// none) does not leave the floor again.
TEST_F(RigidBody2DTest, MaterialBouncinessDecidesTheRebound) {
  struct Case {
    float ball, floor;  // bounciness; < 0: no material
    float expectedHeight;
  };
  const float drop = 2.0f;
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},
      {0.0f, -1.0f, 0.0f},
      {0.8f, 0.0f, 0.64f * drop},
      {0.0f, 0.5f, 0.25f * drop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ball " << c.ball << " floor " << c.floor);
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    auto* floor = s.CreateGameObject("floor");
    floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
    auto* floorBox = floor->AddComponent<BoxCollider2D>();
    floorBox->SetSize({10.0f, 1.0f});
    if (c.floor >= 0.0f) floorBox->SetSharedMaterial(PhysicsMaterial2D::Create("floor", 0.4f, c.floor));
    auto* go = s.CreateGameObject("ball");
    go->transform().SetPosition({0.0f, 0.25f + drop, 0.0f});
    auto* rb = go->AddComponent<RigidBody2D>();
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.25f);
    if (c.ball >= 0.0f) circle->SetSharedMaterial(PhysicsMaterial2D::Create("ball", 0.0f, c.ball));
    // Falls for about 0.64 s; the highest point over the next 1.5 s is the rebound.
    l.RunUntil([&] { return rb->velocity().y > -0.01f && rb->position().y < 0.5f; }, 100);
    float highest = 0.0f;
    for (int i = 0; i < 75; ++i) {
      l.RunFrame();
      highest = std::max(highest, rb->position().y - 0.25f);
    }
    EXPECT_NEAR(highest, c.expectedHeight, 0.02f + 0.06f * c.expectedHeight);
  }
  Scene::SetActive(&scene);
}

TEST_F(RigidBody2DTest, MovePositionArrivesInOneStepAndKeepsVelocity) {
  PhysicsWorld::Of(scene).SetGravity({0.0f, -9.81f});
  for (auto type : {RigidbodyType2D::Kinematic, RigidbodyType2D::Dynamic}) {
    auto* go = Ball({0.0f, 0.0f}, 0.25f);
    auto* rb = go->GetComponent<RigidBody2D>();
    rb->SetBodyType(type);
    rb->SetDrag(0.5f);
    rb->MovePosition({1.0f, 0.5f});
    loop.RunFrame();
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
    scene.DestroyImmediate(go);
  }
}

TEST_F(RigidBody2DTest, SleepModes) {
  Box({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* never = Ball({-2.0f, 0.25f}, 0.25f);
  never->GetComponent<RigidBody2D>()->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
  auto* normal = Ball({2.0f, 0.25f}, 0.25f);
  loop.RunFrames(100);
  EXPECT_TRUE(never->GetComponent<RigidBody2D>()->IsAwake());
  EXPECT_FALSE(normal->GetComponent<RigidBody2D>()->IsAwake());
}

TEST_F(RigidBody2DTest, TwoRunsGiveBitIdenticalPoses) {
  auto run = [](uint32_t seed) {
    Time::Reset();
    Time::setTargetFrameRate(50);
    Scene s;
    Scene::SetActive(&s);
    FrameLoop l(s);
    auto* floor = s.CreateGameObject("floor");
    floor->AddComponent<EdgeCollider2D>()->SetPoints({{-4.0f, 8.0f}, {-4.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 8.0f}});
    std::vector<GameObject*> balls;
    uint32_t x = seed;
    auto next = [&x] {
      x = x * 1664525u + 1013904223u;
      return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 60; ++i) {
      auto* b = s.CreateGameObject("b");
      b->transform().SetPosition({-3.0f + 6.0f * next(), 1.0f + 6.0f * next(), 0.0f});
      b->AddComponent<RigidBody2D>();
      if (i % 2) {
        b->AddComponent<CircleCollider2D>()->SetRadius(0.1f + 0.15f * next());
      } else {
        b->AddComponent<CapsuleCollider2D>()->SetSize({0.3f, 0.6f});
      }
      balls.push_back(b);
    }
    l.RunFrames(150);
    std::vector<uint32_t> bits;
    for (auto* b : balls) {
      Vector3 p = b->transform().position();
      float r = b->transform().rotation();
      for (float f : {p.x, p.y, r}) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        bits.push_back(u);
      }
    }
    Scene::SetActive(nullptr);
    return bits;
  };
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  Scene::SetActive(&scene);
}

}  // namespace
}  // namespace engine::testing_physics
