/*
 * Draws the widgets without a window and judges each picture by the share of pixels that differ
 * from the camera's background. No reference pictures are compared: a dimming panel must cover
 * nearly the whole screen, small ads only part of it. The tests launch the layer, open a widget,
 * then call Render and pass its image to Covered, which both rely on the same background colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/sdk_fixture.h"
#include "sdk/storage/zorv_local_storage.h"

namespace sdk_test {
namespace {

// The simulated ads and the consent panel drawn headless on the shared canvas; the
// pictures are written for a look (sdk_widgets_*.png) into the folder BATHLINE_PICTURES
// names, when it is set.
class WidgetPicturesTest : public SdkFixture {
 protected:
  // Runs two frames before reading the image, so that widgets created just before are in it. The
  // file is written only when the variable is set, and the checks do not depend on it.
  engine::Image Render(const char* name) {
    auto& rs = engine::RenderSystem::Of(*scene_);
    rs.UseHeadlessDevice(540, 960);
    // Created on the first call and reused by later ones in the same test; the scene owns it.
    if (!camera_) {
      engine::GameObject* cam = scene_->CreateGameObject("Camera");
      camera_ = cam->AddComponent<engine::Camera>();
      camera_->SetBackgroundColor(engine::Color::Hex(0x7FB8E0));
    }
    Frames(2);
    engine::Image out;
    EXPECT_TRUE(rs.RenderToImage(out));
    if (const char* dir = std::getenv("BATHLINE_PICTURES"))
      out.WritePng(std::string(dir) + "/sdk_widgets_" + name + ".png");
    return out;
  }
  // Share of pixels that differ from the background.
  static double Covered(const engine::Image& img) {
    const engine::Color bg = engine::Color::Hex(0x7FB8E0);
    size_t n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const engine::Color c = img.GetPixel(x, y);
        // The three channel differences are added up: 0.02 in each gives 0.06 and counts, 0.01 in
        // each gives 0.03 and passes as background.
        if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 0.05f) ++n;
      }
    return static_cast<double>(n) / (img.width * img.height);
  }
  engine::Camera* camera_ = nullptr;
};

TEST_F(WidgetPicturesTest, ConsentPanelAndSimulatedAdsDraw) {
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::privacyPanel);
  const double panel = Covered(Render("privacy_panel"));
  EXPECT_GT(panel, 0.9) << "the panel dims the whole screen";
  // Removed at once, since its dimming would cover the next picture and push the share past the
  // upper limit.
  scene_->DestroyImmediate(ZorvUtils::privacyPanel.Get());
  ZorvUtils::instance->createNativeBanner();
  ZorvUtils::instance->createNativeIcon(ZorvAdParame(nullptr, 20, 300, -1, -1));
  // The lower limit shows that something was drawn, the upper one that most of the screen stays
  // free.
  const double ads = Covered(Render("banner_and_icon"));
  EXPECT_GT(ads, 0.05);
  EXPECT_LT(ads, 0.4);
  ZorvUtils::instance->createNativeIntersitial();
  // The banner and icon are still there, so the interstitial has to add to their share.
  EXPECT_GT(Covered(Render("interstitial")), ads);
}

TEST_F(WidgetPicturesTest, SidebarPanelShowsItsRewardButton) {
  // Without stored consent the consent panel would open and could meet the coverage check by
  // itself.
  ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  ZorvUtils::LaunchAdCompent();
  ZorvUtils::showSidebarWidget(nullptr, [] {});
  ZorvUtils::showSidebarPanel();
  ASSERT_TRUE(ZorvUtils::sideBarPanel);
  EXPECT_GT(Covered(Render("sidebar_panel")), 0.9);
  engine::Transform* reward = ZorvUtils::sideBarPanel->transform().Find("panel/BtnReward");
  engine::Transform* jump = ZorvUtils::sideBarPanel->transform().Find("panel/BtnJump");
  // Both buttons exist in the panel whichever way the player came in; only their active state
  // differs.
  ASSERT_TRUE(reward && jump);
  EXPECT_TRUE(reward->gameObject().activeSelf()) << "the editor enters from the sidebar";
  EXPECT_FALSE(jump->gameObject().activeSelf());
}

}  // namespace
}  // namespace sdk_test
