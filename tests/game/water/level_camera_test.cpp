// The level's camera in the real game: started as the executable starts it, Play opens
// the shipped level 1 in windows of several shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/character/player.h"
#include "game/water/dynamic_camera.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"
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

namespace {

// The platform layer open (the desktop's editor agent, consent given at an earlier
// start): the start screen shows the simulated banner, which stays over the level.
class LevelCameraBannerTest : public game::test::GameSession {
 protected:
  void SetUp() override {
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
    ZorvUtils::openAd = true;
    Store().SetInt(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
    assets.Write("tables/tbmap.json",
                 engine::test::ReadBytes(std::filesystem::path(BATHLINE_SOURCE_ASSETS) / "tables" / "tbmap.json"));
    screenWidth = 540;
    screenHeight = 960;
  }
  void TearDown() override {
    Stop();
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
  }
  // The design's bottom and top edges in screen pixels (origin bottom-left).
  std::pair<float, float> DesignRows() {
    engine::Camera* cam = engine::Camera::main();
    return {cam->WorldToScreenPoint({0.0f, -9.6f, 0.0f}).y, cam->WorldToScreenPoint({0.0f, 9.6f, 0.0f}).y};
  }
};

TEST_F(LevelCameraBannerTest, TheDesignSitsAboveTheBannerAndTakesTheWholeScreenOnceItCloses) {
  StartToStartPanel();
  // The first show may come before the layer is ready: the start screen shown again has it.
  ui().HideUI("StartPanel");
  ui().ShowUIAsync("StartPanel", UILayer::Normal);
  RunUntil([this] { return Shown("StartPanel"); });
  Run(2);
  ASSERT_TRUE(ZorvUtils::instance);
  engine::GameObject* banner = ZorvUtils::instance->nativeBannerAd.Get();
  ASSERT_NE(banner, nullptr) << "no simulated banner on the start screen";
  const float bannerTop = DynamicCamera::BannerStripHeight();
  EXPECT_NEAR(bannerTop, 100.0f, 1.0f);  // 200 of the ad canvas's 1080 x 2400 units

  PlayFirstLevel();
  Run(1);
  ASSERT_NE(engine::Camera::main()->GetComponent<DynamicCamera>(), nullptr);
  auto [bottom, top] = DesignRows();
  EXPECT_GE(bottom, bannerTop - 0.5f);
  EXPECT_LE(top, static_cast<float>(screenHeight) + 0.5f);

  // Closed by its X: the level is fitted to the whole screen again.
  scene().Destroy(banner);
  Run(2);
  std::tie(bottom, top) = DesignRows();
  EXPECT_NEAR(bottom, 0.0f, 0.5f);
  EXPECT_NEAR(top, static_cast<float>(screenHeight), 0.5f);
}

}  // namespace

namespace {

// A tiled backdrop centred on the origin at least this large, anywhere in the map.
bool HasBackdrop(const nlohmann::json& object, float width, float height) {
  if (!object.is_object()) return false;
  const auto at = object.find("position");
  const bool centred =
      at == object.end() || (at->is_array() && at->size() >= 2 && std::abs(at->at(0).get<float>()) < 1e-3f &&
                             std::abs(at->at(1).get<float>()) < 1e-3f);
  if (centred && object.contains("components"))
    for (const auto& c : object["components"]) {
      const auto f = c.find("fields");
      if (c.value("type", "") != "SpriteRenderer" || f == c.end() || f->value("drawMode", "") != "Tiled") continue;
      const auto size = f->find("size");
      if (size != f->end() && size->is_array() && size->size() == 2 && size->at(0).get<float>() >= width &&
          size->at(1).get<float>() >= height)
        return true;
    }
  if (object.contains("children"))
    for (const auto& child : object["children"])
      if (HasBackdrop(child, width, height)) return true;
  return false;
}

TEST(LevelBackdropTest, EveryShippedMapsWallCoversTheViewOfWindowsFrom1By4To23By10) {
  // The widest view: 2.3:1 fitted by the design's height (half-height 9.6); the tallest:
  // 1:4 fitted by its width (half-height 21.6).
  const float width = 2.0f * 9.6f * 2.3f, height = 2.0f * 10.8f * 4.0f / 2.0f;
  const std::filesystem::path assets = BATHLINE_SOURCE_ASSETS;
  const nlohmann::json table = nlohmann::json::parse(engine::test::ReadBytes(assets / "tables" / "tbmap.json"));
  ASSERT_TRUE(table.is_array());
  ASSERT_FALSE(table.empty());
  for (const auto& row : table) {
    const std::string prefab = row.value("Prefab", "");
    SCOPED_TRACE(prefab);
    const nlohmann::json map = nlohmann::json::parse(engine::test::ReadBytes(assets / "maps" / (prefab + ".json")));
    EXPECT_TRUE(HasBackdrop(map, width, height))
        << "maps/" << prefab << ".json has no tiled wall of " << width << " x " << height
        << " around the origin: a wide or narrow window shows past it (tools/level_maps.py writes the shared one)";
  }
}

}  // namespace
