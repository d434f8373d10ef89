// The level's camera in the real game: started as the executable starts it, Play opens
// the shipped level 1 in windows of several shapes.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/character/player.h"
#include "game/water/dynamic_camera.h"
#include "tests/game/flow/game_session.h"

namespace {

struct WindowSize {
  int width, height;
};

class LevelCameraTest : public game::test::GameSession, public ::testing::WithParamInterface<WindowSize> {
 protected:
  LevelCameraTest() {
    // The shipped level table in place of the test overlay's stand-ins.
    assets.Write("tables/tbmap.json",
                 engine::test::ReadBytes(std::filesystem::path(BATHLINE_SOURCE_ASSETS) / "tables" / "tbmap.json"));
    screenWidth = GetParam().width;
    screenHeight = GetParam().height;
  }
  std::vector<engine::Camera*> MainCameras() {
    std::vector<engine::Camera*> out;
    for (engine::Camera* c : engine::RenderSystem::Of(scene()).cameras())
      if (c->gameObject().CompareTag("MainCamera")) out.push_back(c);
    return out;
  }
  // The one main camera, which must be the level's rig.
  engine::Camera* RigCamera() {
    const std::vector<engine::Camera*> mains = MainCameras();
    EXPECT_EQ(mains.size(), 1u);
    engine::Camera* main = engine::Camera::main();
    EXPECT_TRUE(main && mains.size() == 1 && mains[0] == main);
    EXPECT_TRUE(main && main->GetComponent<DynamicCamera>()) << "the main camera is not the level's rig";
    return main && main->GetComponent<DynamicCamera>() ? main : nullptr;
  }
};

TEST_P(LevelCameraTest, TheLevelsRigIsTheOneMainCameraShowingTheWholeDesignAndTheBatherLives) {
  StartToStartPanel();
  engine::Camera* startUp = engine::Camera::main();
  ASSERT_NE(startUp, nullptr);
  PlayFirstLevel();
  Run(1);
  engine::Camera* rig = RigCamera();
  ASSERT_NE(rig, nullptr);
  const engine::Rect view = rig->WorldBounds();
  const float e = 1e-3f;
  EXPECT_LE(view.x, -5.4f + e);
  EXPECT_GE(view.x + view.width, 5.4f - e);
  EXPECT_LE(view.y, -9.6f + e);
  EXPECT_GE(view.y + view.height, 9.6f - e);
  // Whichever side decides, the other shows at least the design.
  EXPECT_TRUE(std::abs(view.width - 10.8f) < 0.01f || std::abs(view.height - 19.2f) < 0.01f)
      << view.width << " x " << view.height;

  RunSeconds(1.0f);
  ASSERT_NE(level(), nullptr);
  ASSERT_FALSE(level()->players.empty());
  for (const auto& p : level()->players) {
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isDie());
    EXPECT_FALSE(p->IsOffScreen());
  }
  EXPECT_FALSE(log.Contains("Oops"));

  // A restart brings a new rig, which takes over from the old one.
  gm().OnReGame(1);
  RunUntil([this] { return LevelReady(); });
  Run(2);
  engine::Camera* again = RigCamera();
  EXPECT_NE(again, nullptr);
  EXPECT_FALSE(startUp->enabled());

  // Home: the start screen's camera is the main one again.
  gm().OnGameClose();
  Run(2);
  EXPECT_EQ(engine::Camera::main(), startUp);
  EXPECT_EQ(MainCameras().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelCameraTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 2400}, WindowSize{1280, 720},
                                           WindowSize{360, 1200}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
