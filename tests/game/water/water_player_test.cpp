// The drops meet the real bather: its trigger sees each drop's solid circle (drops
// carry no trigger of their own), counts each clean drop once, and a dirty one ends it.
#include <gtest/gtest.h>

#include "engine/physics/box_collider_2d.h"
#include "game/character/player.h"
#include "game/water/water_fixture.h"

namespace {

struct WaterPlayerTest : game::test::WaterFixture {
  WaterPlayerTest() {
    engine::Layers::Define(7, "Enemy");
    bather = engine::TemplateRef("Player")
                 .Instantiate(scene, &map->transform(), engine::Vector3{0.0f, -2.0f, 0.0f})
                 ->GetComponent<Player>();
    engine::GameObject* floor = scene.CreateGameObject("Floor");
    floor->transform().SetPosition({0.0f, -3.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({8.0f, 0.5f});
  }
  Player* bather = nullptr;
};

}  // namespace

TEST_F(WaterPlayerTest, CleanDropsFallingOnTheBatherAreCountedOnceEach) {
  ASSERT_NE(bather, nullptr);
  WaterSpawner* s = AddSource("Shower", 20, 0.02f, WaterType::Water, {0.0f, 1.0f});
  s->dropProbability = 0.2f;
  loop.RunFrame();
  StartWater();
  loop.RunFrames(200);
  EXPECT_EQ(s->getDropsSpawned(), 20);
  // Some slide off the head past the belly's trigger; none is counted twice, however
  // long the pile rests against it.
  EXPECT_GE(bather->WaterNum(), 8);
  const int counted = bather->WaterNum();
  loop.RunFrames(200);
  EXPECT_EQ(bather->WaterNum(), counted);
  EXPECT_LE(counted, 20);
  EXPECT_FALSE(bather->isDie());
}

TEST_F(WaterPlayerTest, ADirtyDropEndsTheBather) {
  ASSERT_NE(bather, nullptr);
  AddSource("Pipe", 3, 0.02f, WaterType::DirtyWater, {0.0f, 1.0f})->dropProbability = 0.1f;
  loop.RunFrame();
  StartWater();
  loop.RunFrames(100);
  EXPECT_TRUE(bather->isDie());
  EXPECT_EQ(bather->WaterNum(), 0);
}
