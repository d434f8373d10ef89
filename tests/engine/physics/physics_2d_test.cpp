// Each query kind against a small known scene: collider, distance, normal, layer
// mask and trigger choice.
#include "engine/physics/physics_2d.h"

#include "engine/physics/capsule_collider_2d.h"
#include "physics_test_scene.h"

namespace engine::testing_physics {
namespace {

// Three motionless colliders stand in a row on the x axis, and each test sends queries through the
// static Physics2D calls and compares what comes back with them. The box spans x from -0.5 to 0.5,
// the ball from 2.5 to 3.5 and the trigger box from 5.5 to 6.5, so expected distances follow from
// these edges. The ball alone is on layer 4, which lets a mask separate it from the boxes. Moving
// or resizing one object changes numbers in several tests.
class Physics2DTest : public PhysicsTest {
 protected:
  Physics2DTest() {
    a = Box({0.0f, 0.0f}, {1.0f, 1.0f});              // Default
    b = Ball({3.0f, 0.0f}, 0.5f, /*dynamic=*/false);  // Water
    b->SetLayer(4);
    c = Box({6.0f, 0.0f}, {1.0f, 1.0f}, /*trigger=*/true);  // Default trigger
    loop.RunFrame();                                        // layers are synced at a step
  }
  Collider2D* A() { return a->GetComponent<Collider2D>(); }
  Collider2D* Bc() { return b->GetComponent<Collider2D>(); }
  Collider2D* C() { return c->GetComponent<Collider2D>(); }
  GameObject *a, *b, *c;
};

constexpr uint32_t kDefault = 1u << 0;
// A mask has one bit per layer index, so the shift must match the index given to the ball in the
// constructor.
constexpr uint32_t kWater = 1u << 4;
using T = QueryTriggerInteraction2D;

TEST_F(Physics2DTest, CastsReturnColliderDistanceAndNormal) {
  struct Case {
    const char* name;
    RaycastHit2D hit;
    Collider2D* collider;
    float distance;
    Vector2 normal;
  };
  // The queries run while this table is built, before the loop. Expected distances are how far the
  // shape's centre travels: the ray from -3 meets the face at -0.5 after 2.5, and the circle of
  // radius 0.25 stops that much earlier, at 2.25. The capsule's lower end starts at 2.5 and the
  // ball's top is at 0.5, giving 2. A ray starting inside reports distance 0 and a normal against
  // its direction.
  const Case cases[] = {
      {"ray", Physics2D::Raycast({-3, 0}, {1, 0}), A(), 2.5f, {-1, 0}},
      {"ray, water only", Physics2D::Raycast({-3, 0}, {1, 0}, 100.0f, kWater), Bc(), 5.5f, {-1, 0}},
      {"ray, triggers collide", Physics2D::Raycast({4.5f, 0}, {1, 0}, 10.0f, kDefault, T::Collide), C(), 1.0f, {-1, 0}},
      {"ray down onto the ball", Physics2D::Raycast({3, 2}, {0, -1}), Bc(), 1.5f, {0, 1}},
      {"circle", Physics2D::CircleCast({-3, 0}, 0.25f, {1, 0}), A(), 2.25f, {-1, 0}},
      {"box", Physics2D::BoxCast({-3, 0}, {0.5f, 0.5f}, 0.0f, {1, 0}), A(), 2.25f, {-1, 0}},
      {"capsule down, water only",
       Physics2D::CapsuleCast({3, 3}, {0.5f, 1.0f}, CapsuleDirection2D::Vertical, 0.0f, {0, -1}, 10.0f, kWater),
       Bc(),
       2.0f,
       {0, 1}},
      {"ray starting inside", Physics2D::Raycast({0, 0}, {1, 0}), A(), 0.0f, {-1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(k.hit);
    EXPECT_EQ(k.hit.collider, k.collider);
    // The slack is wide enough to take in a box's skin of 0.01.
    EXPECT_NEAR(k.hit.distance, k.distance, 0.02f);
    EXPECT_NEAR(k.hit.normal.x, k.normal.x, 1e-3f);
    EXPECT_NEAR(k.hit.normal.y, k.normal.y, 1e-3f);
  }
}

TEST_F(Physics2DTest, CastsMissWhatTheFilterExcludes) {
  EXPECT_FALSE(Physics2D::Raycast({4.5f, 0}, {1, 0}, 10.0f, kDefault, T::Ignore));  // only the trigger ahead
  EXPECT_FALSE(Physics2D::Raycast({-3, 0}, {1, 0}, 2.0f));                          // too short
  EXPECT_FALSE(Physics2D::CircleCast({-3, 2}, 0.25f, {1, 0}, 20.0f));               // passes above
  EXPECT_FALSE(Physics2D::CapsuleCast({0, 3}, {0.5f, 1}, CapsuleDirection2D::Vertical, 0, {0, -1}, 10.0f, kWater));
  auto all = Physics2D::RaycastAll({-3, 0}, {1, 0}, 20.0f, Physics2D::kAllLayers, T::Collide);
  // Stops the test here on a wrong count, because the lines below index three entries.
  ASSERT_EQ(all.size(), 3u);  // nearest first, once each
  EXPECT_EQ(all[0].collider, A());
  EXPECT_EQ(all[1].collider, Bc());
  EXPECT_EQ(all[2].collider, C());
}

TEST_F(Physics2DTest, OverlapsRespectShapeMaskAndTriggers) {
  EXPECT_EQ(Physics2D::OverlapCircle({1.0f, 0}, 0.6f), A());
  EXPECT_EQ(Physics2D::OverlapCircle({1.0f, 0}, 0.4f), nullptr);
  // The circle spans x from 0.3 to 2.7 and so touches both box and ball; the mask picks the ball.
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 1.2f, kWater), Bc());
  EXPECT_EQ(Physics2D::OverlapCircleAll({1.5f, 0}, 1.2f).size(), 2u);
  EXPECT_EQ(Physics2D::OverlapBox({3.0f, 0}, {0.2f, 0.2f}, 0.0f), Bc());
  // The corner is 0.31 from the centre along the diagonal, but the turned square's side reaches
  // only 0.25 that way.
  EXPECT_EQ(Physics2D::OverlapBox({0.72f, 0.72f}, {0.5f, 0.5f}, 45.0f), nullptr);  // a diamond misses the corner
  EXPECT_EQ(Physics2D::OverlapBox({0.72f, 0.72f}, {0.5f, 0.5f}, 0.0f), A());       // the square covers it
  EXPECT_EQ(Physics2D::OverlapPoint({6.0f, 0}, kDefault, T::Ignore), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({6.0f, 0}, kDefault, T::Collide), C());
  EXPECT_EQ(Physics2D::OverlapPoint({6.0f, 0}), C());  // triggers count by default
  EXPECT_EQ(Physics2D::OverlapCapsuleAll({1.5f, 0}, {2.4f, 0.4f}, CapsuleDirection2D::Horizontal, 0.0f).size(), 2u);
  EXPECT_EQ(Physics2D::OverlapCapsuleAll({1.5f, 0}, {0.4f, 2.4f}, CapsuleDirection2D::Vertical, 0.0f).size(), 0u);
}

TEST_F(Physics2DTest, NonAllocKeepsItsStorage) {
  std::vector<Collider2D*> results;
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({1.5f, 0}, 1.2f, results), 2);
  const auto* storage = results.data();
  // This query finds fewer colliders than the first, so the vector has no need to grow and its
  // buffer must stay put.
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({3.0f, 0}, 0.1f, results), 1);
  EXPECT_EQ(results.data(), storage);
  EXPECT_EQ(results[0], Bc());
}

}  // namespace
}  // namespace engine::testing_physics
