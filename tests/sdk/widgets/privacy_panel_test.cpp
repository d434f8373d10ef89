#include "sdk/widgets/privacy_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/sdk_fixture.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/widgets/widget_buttons.h"

#ifdef BATHLINE_HAS_SERVER_STAND_IN
#include "zorv_server_stand_in.h"
#endif

namespace sdk_test {
namespace {

class PrivacyPanelTest : public SdkFixture {
 protected:
  // Gives null when no panel exists, so it doubles as the check for one. Do not keep the result
  // across showPrivacyPanel or a close, which can end the panel it points to.
  PrivacyPanel* Panel() {
    return ZorvUtils::privacyPanel ? ZorvUtils::privacyPanel->GetComponent<PrivacyPanel>() : nullptr;
  }
  // False means either a missing path or an object switched off. It needs a live panel, as do
  // presses.
  bool Active(const char* path) {
    engine::Transform* t = ZorvUtils::privacyPanel->transform().Find(path);
    return t && t->gameObject().activeSelf();
  }
  bool Press(const char* name) { return WidgetButtons::Press(*ZorvUtils::privacyPanel.Get(), name); }
};

TEST_F(PrivacyPanelTest, RefusingTwiceLeavesTheGameThroughTheTool) {
  ZorvUtils::LaunchAdCompent();
  ASSERT_NE(Panel(), nullptr);
  Frames(2);
  // Both pages name their refusing button BtnCancel. The first press swaps MainPanel for
  // CheckPanel, so the same name then stands for the final refusal.
  ASSERT_TRUE(Press("BtnCancel"));
  EXPECT_TRUE(Active("CheckPanel"));
  EXPECT_FALSE(Active("MainPanel"));
  ASSERT_TRUE(Press("BtnCancel"));
  EXPECT_TRUE(Logged("调用退出游戏功能"));
  EXPECT_FALSE(ZorvUtils::commonIsInit);
}

TEST_F(PrivacyPanelTest, ATapOnAgreeThroughThePointerOpensTheGate) {
  // Input is process-wide and SdkFixture does not reset it, so this test clears it before and
  // after.
  engine::Input::Reset();
  // Has to match the fixture's screen size, so that the button's screen point and the pointer use
  // the same pixels.
  engine::Input::SetScreenSize(540, 960);
  // The fixture's scene has no input system, and without one the pushed pointer events would reach
  // no button.
  scene_->AddSystem(std::make_unique<engine::InputSystem>());
  ZorvUtils::LaunchAdCompent();
  ASSERT_NE(Panel(), nullptr);
  Frames(2);
  engine::Transform* ok = ZorvUtils::privacyPanel->transform().Find("MainPanel/BtnOK");
  ASSERT_NE(ok, nullptr);
  const auto point = ok->gameObject().GetComponent<engine::RectTransform>()->ScreenPoint();
  ASSERT_TRUE(point.has_value());
  // Press and release are queued at one point before the next frame, which makes them a tap and
  // not a drag.
  engine::Input::PushPointerDown(*point);
  engine::Input::PushPointerUp(*point);
  Frames(2);
  EXPECT_TRUE(ZorvUtils::commonIsInit);
  EXPECT_FALSE(ZorvUtils::privacyPanel);
  engine::Input::Reset();
}

TEST_F(PrivacyPanelTest, OpenedFromTheWidgetAfterConsentShowsOnlyTheReader) {
  ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::commonIsInit);
  EXPECT_EQ(Panel(), nullptr);
  // True stands for opening from the widget: the agree page is skipped and the reader comes up at
  // once.
  ZorvUtils::showPrivacyPanel(true);
  ASSERT_NE(Panel(), nullptr);
  Frames(2);
  EXPECT_FALSE(Active("MainPanel"));
  EXPECT_TRUE(Active("ContentPanel"));
  EXPECT_TRUE(Panel()->isLoadImage);
  ASSERT_TRUE(Press("BtnCloseContent"));
  // The close takes effect with the frame, so the handle is checked after it.
  Frames(1);
  EXPECT_FALSE(ZorvUtils::privacyPanel) << "closing the reader opened from the widget destroys the panel";
}

TEST_F(PrivacyPanelTest, WidgetTextFollowsTheLanguage) {
  ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  ZorvUtils::LaunchAdCompent();
  engine::GameObject* parent = scene_->CreateGameObject("Start");
  ZorvAdParame p(&parent->transform(), 10, -1, -1, 10);
  p.language = "en";
  ZorvUtils::showPrivacyWidget(&p);
  ASSERT_TRUE(ZorvUtils::privacyWidget);
  EXPECT_EQ(ZorvUtils::privacyWidget->GetComponentInChildren<engine::Text>()->text(), "<<Privacy Policy>>");
  p.language = "zh";
  ZorvUtils::showPrivacyWidget(&p);
  // The widget is fetched again through privacyWidget, so the check holds whether the second call
  // changes the old one or builds another.
  EXPECT_EQ(ZorvUtils::privacyWidget->GetComponentInChildren<engine::Text>()->text(), "《隐私协议》");
  // Null is a tolerated argument that ends in a log line.
  ZorvUtils::showPrivacyWidget(nullptr);
  EXPECT_TRUE(Logged("erro , 传入节点的参数异常"));
  ZorvUtils::hidePrivacyWidget();
  EXPECT_FALSE(ZorvUtils::privacyWidget);
}

#ifdef BATHLINE_HAS_SERVER_STAND_IN

// Runs the reader against a local server, with consent already stored so that no panel opens until
// a test asks for it.
class PrivacyImagesTest : public PrivacyPanelTest {
 protected:
  void SetUp() override {
    PrivacyPanelTest::SetUp();
    ASSERT_GT(server_.Start(), 0);
    ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
    ZorvUtils::LaunchAdCompent();
    // Set before a panel is opened, because the reader starts its downloads from this address when
    // it is shown.
    ZorvSettings::privacyImageUrl = server_.PrivacyImageUrl();
  }
  void TearDown() override {
    server_.Stop();
    PrivacyPanelTest::TearDown();
  }
  // Keeps the part after the last slash, so "/a/p_3.png" gives "p_3.png". The names are sorted
  // because parallel requests can arrive in any order.
  std::vector<std::string> Downloads() {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.path.substr(r.path.rfind('/') + 1));
    std::sort(out.begin(), out.end());
    return out;
  }
  ZorvServerStandIn server_;
};

TEST_F(PrivacyImagesTest, PortraitAndLandscapeAskForTheirPages) {
  // The page lists are in sorted order, as Downloads returns them.
  const struct {
    int w, h;
    std::vector<std::string> pages;
  } cases[] = {{540, 960, {"p_1.png", "p_2.png", "p_3.png", "p_4.png", "p_5.png", "p_6.png", "p_7.png"}},
               {960, 540, {"h_1.png", "h_2.png", "h_3.png", "h_4.png"}}};
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    // Without this the landscape case would also list the seven portrait pages.
    server_.ClearRequests();
    ZorvUtils::showPrivacyPanel(true);
    // Waits by wall clock, since a real connection does not follow the virtual time. Panel() is
    // tested first because it can be null.
    ASSERT_TRUE(RunUntil([&] { return Panel() && Panel()->imageLoadedCount == static_cast<int>(c.pages.size()); }));
    EXPECT_EQ(Downloads(), c.pages);
    EXPECT_TRUE(ZorvUtils::privacyPanel->transform().Find("ContentPanel/ContentScoView/Viewport/Content/SubjectView"))
        << "the contact lines follow the pages";
  }
}

TEST_F(PrivacyImagesTest, PagesAreCachedAndShownOfflineElseTheReaderSaysSo) {
  ZorvUtils::showPrivacyPanel(true);
  ASSERT_TRUE(RunUntil([&] { return Panel() && Panel()->imageLoadedCount == 7; }));
  EXPECT_TRUE(std::filesystem::exists(PrivacyPanel::CacheFile("p_3.png")));

  // The server keeps running but refuses pictures, so the next seven loads can come only from the
  // cache.
  server_.SetImagesAvailable(false);
  ZorvUtils::showPrivacyPanel(true);
  ASSERT_TRUE(RunUntil([&] { return Panel() && Panel()->imageLoadedCount == 7; })) << "served from the cache";

  // No file "x" is needed; its path only serves to find the cache folder, which is removed whole.
  std::filesystem::remove_all(std::filesystem::path(PrivacyPanel::CacheFile("x")).parent_path());
  ZorvUtils::showPrivacyPanel(true);
  // With neither server nor cache each of the seven pages counts as failed, and the loading text
  // then tells the reader.
  ASSERT_TRUE(RunUntil([&] { return Panel() && Panel()->imageFailedCount == 7; }));
  engine::Transform* loading = ZorvUtils::privacyPanel->transform().Find("ContentPanel/LoadingText");
  ASSERT_NE(loading, nullptr);
  EXPECT_NE(loading->gameObject().GetComponent<engine::Text>()->text().find("offline"), std::string::npos);
}

#endif

}  // namespace
}  // namespace sdk_test
