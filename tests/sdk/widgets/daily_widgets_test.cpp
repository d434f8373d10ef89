/*
 * Exercises the widgets of a layer that is already open: the daily sidebar and shortcut rewards,
 * the simulated interstitial, the recommendation icon and the log view. SetUp stores the consent,
 * launches and then pins the day, so a claim is judged against a known date text. Rewards run from
 * a button press through the static callbacks of ZorvUtils into counters in the test, and calling
 * those callbacks directly shows that the daily limit does not rest on the buttons.
 */
#include <gtest/gtest.h>

#include "sdk/platform/zorv_constant.h"
#include "sdk/sdk_fixture.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/platform/zorv_tool_native_android.h"
#include "sdk/widgets/log_view.h"
#include "sdk/widgets/recomment_icon.h"
#include "sdk/widgets/widget_buttons.h"

namespace sdk_test {
namespace {

class DailyWidgetsTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // Must come before the launch, or the consent panel would appear and the gate would stay shut.
    ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
    ZorvUtils::LaunchAdCompent();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a closed gate.
    ASSERT_TRUE(ZorvUtils::commonIsInit);
    ZorvUtils::SetToday("2026-12-24");
  }
};

TEST_F(DailyWidgetsTest, SidebarRewardIsGrantedOnceADay) {
  int rewards = 0;
  ZorvAdParame p;
  ZorvUtils::showSidebarWidget(&p, [&] { ++rewards; });
  ASSERT_TRUE(ZorvUtils::sideBarWidget);
  Frames(2);
  // The panel takes no callback of its own; its reward button pays through the one handed to
  // showSidebarWidget.
  ZorvUtils::showSidebarPanel();
  ASSERT_TRUE(ZorvUtils::sideBarPanel);
  Frames(2);
  ASSERT_TRUE(WidgetButtons::Press(*ZorvUtils::sideBarPanel.Get(), "BtnReward"));
  EXPECT_EQ(rewards, 1);
  // Called past the button, so it is the stored day that refuses the second claim, not a hidden
  // control.
  ZorvUtils::callback_sidebar();
  EXPECT_EQ(rewards, 1) << "a second claim on the same day grants nothing";
  EXPECT_EQ(ZORVLocalStorage::getStringItem(ZorvConstant::ST_SIDEBAR_REWARD, ""), "2026-12-24");
  // The marker is the day's text itself. Once today's text differs from it, the same call grants
  // again.
  ZorvUtils::SetToday("2026-12-25");
  ZorvUtils::callback_sidebar();
  EXPECT_EQ(rewards, 2) << "the next day it is there again";
}

TEST_F(DailyWidgetsTest, ShortcutRewardGoesThroughTheToolsAnswer) {
  std::vector<bool> results;
  ZorvUtils::ShowShortcutWidget(nullptr, [&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(ZorvUtils::shortcutWidget);
  Frames(1);
  // The widget's root object is itself the button, hence the widget's own name. The tool's answer
  // arrives within the press.
  ASSERT_TRUE(WidgetButtons::Press(*ZorvUtils::shortcutWidget.Get(), "ShortcutWidget"));
  EXPECT_TRUE(Logged("创建快捷桌面成功"));
  ZorvUtils::createShortcut();
  EXPECT_EQ(results, std::vector<bool>{true}) << "claimed today: the second success grants nothing";
  // The badge invites a claim, so it goes dark once today's is used.
  engine::Transform* badge = ZorvUtils::shortcutWidget->transform().Find("redPoint");
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->gameObject().activeSelf());
}

TEST_F(DailyWidgetsTest, AndroidHasNoSidebarAndItsShortcutFails) {
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  // The launch ran on the editor platform and the tool is a separate object, so changing the
  // platform has to be matched by swapping the tool.
  ZorvUtils::zorvTool = std::make_unique<ZorvToolNativeAndroid>();
  EXPECT_FALSE(ZorvUtils::isShowSidebarWidget());
  EXPECT_FALSE(ZorvUtils::canShortcut());
  // Starts as true, so the check passes only if the callback really delivers false.
  bool answered = true;
  ZorvUtils::checkCanSidebar([&](bool ok) { answered = ok; });
  EXPECT_FALSE(answered);
  std::vector<bool> results;
  // Set directly, without opening the widget; a failed shortcut is still reported, as false, and
  // not silently dropped.
  ZorvUtils::callback_desktop = [&](bool ok) { results.push_back(ok); };
  ZorvUtils::createShortcut();
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(DailyWidgetsTest, SimulatedInterstitialScaleFollowsTheScreen) {
  // The scale does not follow one side alone: of the landscape sizes 2400x1080 shrinks to 0.7
  // while 1600x900 keeps 1, and in portrait a width of 1080 gives 1 and 2160 gives 2.
  const struct {
    int w, h;
    float scale;
  } cases[] = {{2400, 1080, 0.7f}, {1600, 900, 1.0f}, {1080, 2400, 1.0f}, {2160, 3840, 2.0f}};
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    engine::GameObject* ad = ZorvUtils::instance->createNativeIntersitial();
    ASSERT_NE(ad, nullptr);
    EXPECT_FLOAT_EQ(ad->transform().localScale().x, c.scale) << c.w << "x" << c.h;
  }
}

TEST_F(DailyWidgetsTest, RecommendationIconWobblesInBurstsAndNeedsAGameId) {
  engine::GameObject* go = scene_->CreateGameObject("Recomment");
  engine::GameObject* body = scene_->CreateGameObject("Body", &go->transform());
  auto* icon = go->AddComponent<RecommentIcon>();
  icon->backGround = body;
  int swings = 0;
  float minZ = 0, maxZ = 0;
  // The limit of 200 frames turns a burst that never ends into a failed check instead of a hang.
  for (int i = 0; i < 200 && icon->isRotate; ++i) {
    const int before = icon->count;
    Frames(1);
    swings += icon->count != before;
    // The extremes are gathered on each frame, because the angle after the burst would not show
    // how far it swung.
    minZ = std::min(minZ, icon->dir.z);
    maxZ = std::max(maxZ, icon->dir.z);
  }
  EXPECT_FALSE(icon->isRotate);
  EXPECT_EQ(icon->count, 6) << "a burst is six swings";
  EXPECT_LE(maxZ, 4.0f);
  EXPECT_GE(minZ, -4.0f);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(icon->dir.z, 0.0f) << "settles upright between bursts";
  // Together with the second above this makes 5.2 s, just past the rest and early enough to catch
  // the new burst before its sixth swing.
  RunSeconds(4.2);
  EXPECT_TRUE(icon->isRotate) << "a new burst after the 5 s rest";
  EXPECT_LT(icon->count, 6) << "counted afresh";

  // Without a game id the click stops before the event is reported, so the statistics count only
  // clicks that lead to a jump.
  icon->OnBtnClick("BtnDownLoad");
  EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "未设置跳转小游戏的appID"));
  EXPECT_FALSE(Logged("上报自定义事件:点击了互推"));
  icon->gameId = "wx123";
  icon->OnBtnClick("BtnDownLoad");
  EXPECT_TRUE(Logged("上报自定义事件:点击了互推"));
  EXPECT_TRUE(Logged("跳转到小游戏 #gameId：wx123"));
  icon->OnBtnClick("BtnClose");
  EXPECT_FALSE(body->activeSelf());
}

TEST_F(DailyWidgetsTest, LinesLoggedBeforeReadinessReachTheViewWhenItIsSwitchedOn) {
  // The gate opened at launch, so buffer a line as a closed gate would.
  ZorvUtils::commonIsInit = false;
  ZorvUtils::logArray.clear();
  ZorvUtils::showLog("early line");
  ZorvUtils::commonIsInit = true;
  // With the gate open and the view off, a line is neither shown nor buffered, so the early one
  // stays alone in logArray.
  ZorvUtils::showLog("ignored while the view is off");
  EXPECT_EQ(ZorvUtils::logArray, std::vector<std::string>{"early line"});
  // Setting the flag creates nothing by itself; the next showLog builds the view, hands it the
  // buffer and then adds its own line.
  ZorvUtils::is_show_log_view = true;
  ZorvUtils::showLog("now");
  ASSERT_TRUE(ZorvUtils::logOutView);
  auto* view = ZorvUtils::logOutView->GetComponent<LogView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pendingLogs, (std::vector<std::string>{"early line", "now"})) << "in order, the buffer first";
  EXPECT_TRUE(ZorvUtils::logArray.empty());
  EXPECT_NE(scene_->Find("CanvasLog"), nullptr);
  // Lines wait as plain text in pendingLogs and become items when the view is opened.
  view->OnBtnClick("BtnShow");
  EXPECT_EQ(view->logItems.size(), 2u);
  view->OnBtnClick("BtnClear");
  EXPECT_TRUE(view->logItems.empty());
}

}  // namespace
}  // namespace sdk_test
