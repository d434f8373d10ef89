// The edge anti-penetration tool on a thin edge body in a real physics world: the
// speed cap, a hit inside the skin, the segment capsules lying along their segments,
// the contact correction and the fall-back to a safe position.
#include <gtest/gtest.h>

#include "engine/loop/project_settings.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/tool/edge_collider_anti_penetration.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using engine::Vector2;

class EdgeAntiPenetrationTest : public GameFixture {
 protected:
  EdgeAntiPenetrationTest() { engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder()); }

  /// A weightless body with a thin horizontal edge from -1 to 1 at (0, 0).
  EdgeColliderAntiPenetration* Plank(bool withMask = true) {
    engine::GameObject* go = scene.CreateGameObject("Plank");
    go->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
    body = go->AddComponent<engine::RigidBody2D>();
    body->SetGravityScale(0.0f);
    go->AddComponent<engine::EdgeCollider2D>()->SetPoints({{-1.0f, 0.0f}, {1.0f, 0.0f}});
    auto* anti = go->AddComponent<EdgeColliderAntiPenetration>();
    if (withMask) anti->collisionLayers.bits = engine::Layers::GetMask({"Default"});
    return anti;
  }
  engine::GameObject* Box(Vector2 center, Vector2 size) {
    engine::GameObject* go = scene.CreateGameObject("Box");
    go->transform().SetPosition({center.x, center.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
  }
  engine::RigidBody2D* body = nullptr;
};

TEST_F(EdgeAntiPenetrationTest, CapsTheSpeedBeforeTheSweep) {
  Plank(/*withMask=*/false);
  loop.RunFrame();
  body->SetVelocity({12.0f, 16.0f});  // 20 units/s
  loop.RunFrame();
  EXPECT_NEAR(body->velocity().Magnitude(), 15.0f, 1e-3f);
  EXPECT_NEAR(body->velocity().x / body->velocity().y, 0.75f, 1e-4f);
}

TEST_F(EdgeAntiPenetrationTest, HitInsideTheSkinReflectsAndDampsWithoutAdvancing) {
  EdgeColliderAntiPenetration* anti = Plank();
  // The box's top is 0.03 below the capsule's lower side (radius 0.05).
  Box({0.0f, -0.08f - 0.5f}, {4.0f, 1.0f});
  loop.RunFrame();
  body->SetVelocity({0.0f, -5.0f});
  const float y0 = anti->transform().position().y;
  loop.RunFrame();
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().y, 4.0f, 1e-3f) << "reflected and damped by 0.8";
  EXPECT_GE(anti->transform().position().y, y0 - 1e-5f) << "no advance towards the box";
}

TEST_F(EdgeAntiPenetrationTest, SegmentCapsulesLieAlongTheirSegments) {
  const auto c = EdgeColliderAntiPenetration::SegmentCapsule({-1, 0}, {1, 0}, 0.1f);
  EXPECT_EQ(c.center, (Vector2{0, 0}));
  EXPECT_EQ(c.size, (Vector2{0.1f, 2.0f}));
  EXPECT_NEAR(c.angle, -90.0f, 1e-4f);
  // Upright, the horizontal plank's capsule would reach 1 above and below it: a box
  // above its middle would count and a box on its end would not.
  struct Case {
    const char* name;
    Vector2 box;
    bool overlapping;
  };
  for (const Case& k : {Case{"0.7 above the middle", {0.0f, 0.7f}, false}, Case{"on the end", {0.9f, 0.0f}, true}}) {
    SCOPED_TRACE(k.name);
    scene.UnloadNonPersistent();
    EdgeColliderAntiPenetration* anti = Plank();
    anti->usePositionCorrection = false;
    anti->usePredictiveCollision = false;
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);  // the contact must not move it
    engine::GameObject* box = Box(k.box, {0.2f, 0.2f});
    box->GetComponent<engine::BoxCollider2D>()->SetIsTrigger(false);
    loop.RunFrame();
    EXPECT_EQ(anti->IsOverlapping(), k.overlapping);
  }
}

TEST_F(EdgeAntiPenetrationTest, ContactCorrectionLiftsOutAndTurnsTheInwardSpeed) {
  EdgeColliderAntiPenetration* anti = Plank(/*withMask=*/false);
  loop.RunFrame();
  body->SetVelocity({1.0f, -3.0f});
  engine::ContactPoint2D contact;
  contact.normal = {0.0f, 1.0f};
  contact.separation = -0.02f;
  const engine::Collision2D collision(nullptr, nullptr, nullptr, body, {}, &contact, 1);
  const float y0 = anti->transform().position().y;
  anti->OnCollisionEnter2D(collision);
  EXPECT_NEAR(anti->transform().position().y - y0, 0.02f, 1e-6f);
  EXPECT_NEAR(body->velocity().y, 0.6f, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-6f);
}

TEST_F(EdgeAntiPenetrationTest, FallsBackToTheNewestSafePosition) {
  struct Case {
    const char* name;
    Vector2 box, boxSize;
  };
  // A wall over the new place only: back to where it was; a wall over both: still
  // back to the last safe position.
  for (const Case& k : {Case{"history", {0.0f, 3.0f}, {4.0f, 0.6f}}, Case{"none safe", {0.0f, 1.5f}, {4.0f, 4.0f}}}) {
    SCOPED_TRACE(k.name);
    scene.UnloadNonPersistent();
    EdgeColliderAntiPenetration* anti = Plank();
    anti->usePositionCorrection = false;
    anti->usePredictiveCollision = false;
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);  // only the tool moves it
    loop.RunFrame();
    ASSERT_EQ(anti->lastSafePosition(), (Vector2{0.0f, 0.0f}));
    Box(k.box, k.boxSize);
    anti->transform().SetPosition({0.0f, 3.0f, 0.0f});
    loop.RunFrame();
    EXPECT_NEAR(anti->transform().position().y, 0.0f, 1e-4f);
    EXPECT_EQ(anti->lastSafePosition(), (Vector2{0.0f, 0.0f}));
  }
}

}  // namespace
}  // namespace game::test
