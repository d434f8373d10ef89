// Feet on the ground: the bather's foot IK targets settle on a ledge below them, level
// out over a gap, and stay where they are once the character is dead.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/project_settings.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/scene/layers.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "game/character/ik_ground.h"
#include "game/character/skeleton_ground_ik.h"
#include "game/character/player.h"
#include "game/game_fixture.h"

namespace {

using engine::Vector2;

class IKGroundTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::RegisterEngineComponents();
    go = engine::Templates::InstantiateAddress(scene, "Player");
    ASSERT_NE(go, nullptr) << engine::Templates::LastError();
    ik = go->GetComponent<IKGround>();
    anim = go->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(ik, nullptr);
  }
  void Ground(Vector2 at, Vector2 size, float degrees = 0.0f) {
    engine::GameObject* g = scene.CreateGameObject("Ground");
    g->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
    g->transform().SetPosition({at.x, at.y, 0.0f});
    g->transform().SetRotation(degrees);
    g->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  }
  Vector2 Foot(engine::Bone* b) const { return anim->BoneWorldPosition(*b); }

  engine::GameObject* go = nullptr;
  IKGround* ik = nullptr;
  engine::SkeletonAnimation* anim = nullptr;
};

TEST_F(IKGroundTest, FeetSettleOnTheGroundBelowAndTiltWithIt) {
  loop.RunFrame();
  ASSERT_NE(ik->leftFootBone(), nullptr);
  ASSERT_NE(ik->rightFootBone(), nullptr);
  const float footY = Foot(ik->leftFootBone()).y;
  // A tilted ledge whose surface is 0.15 below the animated feet.
  Ground({0.0f, footY - 0.15f - 0.25f}, {6.0f, 0.5f}, 10.0f);
  loop.RunFrames(120);
  for (engine::Bone* b : {ik->leftFootBone(), ik->rightFootBone()}) {
    const Vector2 f = Foot(b);
    const float surface = footY - 0.15f + std::tan(10.0f * 3.14159265f / 180.0f) * f.x;
    EXPECT_NEAR(f.y, surface + ik->footOffset, 0.03f);
  }
  // A surface rising to the right leans its normal left: a negative angle to up.
  EXPECT_NEAR(ik->FootCurrentRot, -10.0f, 0.5f);
  // Settled, the left foot's target is logged when it moves, not every frame.
  log.Clear();
  loop.RunFrames(60);
  size_t said = 0;
  for (const engine::LogLine& line : log.Lines()) said += line.text.find("targetBone pos") != std::string::npos;
  EXPECT_LE(said, 6u);
}

TEST_F(IKGroundTest, OverAGapAFootFollowsItsAnimationAndLevelsOut) {
  loop.RunFrame();
  const Vector2 before = Foot(ik->leftFootBone());
  loop.RunFrames(60);
  const Vector2 after = Foot(ik->leftFootBone());
  EXPECT_NEAR(after.x, before.x, 0.05f);
  EXPECT_NEAR(after.y, before.y, 0.05f);
  EXPECT_NEAR(ik->FootCurrentRot, 0.0f, 1e-4f);
}

TEST_F(IKGroundTest, ADeadCharacterStopsAdjustingItsFeet) {
  loop.RunFrame();
  go->GetComponent<Player>()->_isDie = true;
  const Vector2 held = ik->leftCurrentPosition;
  const float footY = Foot(ik->leftFootBone()).y;
  Ground({0.0f, footY - 0.4f}, {6.0f, 0.5f});
  loop.RunFrames(60);
  EXPECT_FLOAT_EQ(ik->leftCurrentPosition.x, held.x);
  EXPECT_FLOAT_EQ(ik->leftCurrentPosition.y, held.y);
}

}  // namespace

namespace {

// SkeletonGroundIK on a bather of its own: the feet reach the ground below at most
// footSpeed per second away, and over nothing stay where the animation puts them.
TEST_F(IKGroundTest, SkeletonGroundIKPlantsTheFeetToo) {
  go->GetComponent<IKGround>()->SetEnabled(false);
  auto* sk = go->AddComponent<SkeletonGroundIK>();
  sk->groundLayer = engine::Layers::GetMask({"WaterBarrier"});
  loop.RunFrame();
  ASSERT_NE(sk->leftFootBone, nullptr);
  const float footY = Foot(sk->leftFootBone).y;
  Ground({0.0f, footY - 0.2f - 0.25f}, {6.0f, 0.5f});
  loop.RunFrames(60);
  EXPECT_NEAR(Foot(sk->leftFootBone).y, footY - 0.2f + sk->heightOffset, 0.03f);
  EXPECT_NEAR(Foot(sk->rightFootBone).y, footY - 0.2f + sk->heightOffset, 0.03f);
  EXPECT_NEAR(sk->leftFootCurrentRot, 0.0f, 1e-3f);
  EXPECT_NEAR(go->transform().rotation(), 0.0f, 1e-3f);
}

}  // namespace
