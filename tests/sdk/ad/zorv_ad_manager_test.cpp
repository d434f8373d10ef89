/*
 * Checks when the ad layer shows, delays, refuses or hides an ad. A test launches the layer with a
 * server configuration, requests banners, interstitials, icons or videos, and reads the outcome
 * from scene objects, the log or the calls a fake native service has recorded. In the editor an ad
 * is an object held by `ZorvUtils::instance`; on Android it is a native call with JSON arguments.
 * `Launch` has to come before `ads()` is used, and `RunSeconds` moves on the time by which delays,
 * gaps and refreshes are measured.
 */
#include "sdk/ad/zorv_ad_manager.h"

#include <gtest/gtest.h>

#include "engine/templates/templates.h"
#include "sdk/ad/agents/zorv_ad_agent_debug.h"
#include "sdk/sdk_components.h"
#include "sdk/analytics/zorv_game_analytics.h"
#include "sdk/fake_native_service.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/sdk_fixture.h"
#include "sdk/storage/zorv_local_storage.h"

namespace sdk_test {
namespace {

// The layer launched in the editor with consent given, then the given server
// configuration in place (as a login answer would put it) before the ad configuration.
class ZorvAdManagerTest : public SdkFixture {
 protected:
  // Platform, consent and native service are put in place before the layer starts, because
  // starting depends on them. The configuration follows, and `initAdConfig` then applies it.
  void Launch(const std::string& config, ZorvPlatform platform = ZorvPlatform::Editor) {
    PlatUtils::SetPlatform(platform);
    ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
    // The service has to exist before the launch: an Android launch without one logs a missing
    // native class.
    if (platform == ZorvPlatform::Android) {
      native_ = std::make_shared<FakeNativeService>();
      engine::NativeBridge::SetService(native_);
    }
    ZorvUtils::LaunchAdCompent();
    ASSERT_TRUE(ZorvUtils::commonIsInit);
    // Some settings, such as the end-of-level interval, are read at each use, so tests change them
    // later by assigning this alone. The timed interstitial is set up again through
    // `initAdConfig`.
    ZorvUtils::configJsonData = nlohmann::ordered_json::parse(config);
    ZorvUtils::adManager->initAdConfig();
  }
  ZorvAdManager& ads() { return *ZorvUtils::adManager; }
  // The reference turns false once its object is destroyed, so false means either never shown or
  // removed since.
  bool BannerShown() const { return ZorvUtils::instance && ZorvUtils::instance->nativeBannerAd; }
  bool InterstitialShown() const { return ZorvUtils::instance && ZorvUtils::instance->nativeIntersitialAd; }
  // Clears the old ad, so that a later `InterstitialShown` can be true only because of a new
  // request.
  void CloseInterstitial() {
    if (auto* go = ZorvUtils::instance->nativeIntersitialAd.Get()) scene_->DestroyImmediate(go);
  }
  // Null unless `Launch` ran for Android; tests read the recorded native calls through it.
  std::shared_ptr<FakeNativeService> native_;
};

TEST_F(ZorvAdManagerTest, NoBannerBeforeTheLaunchDelay) {
  Launch(R"({"first_show_ad_time": 30})");
  // Elapsed time is cut to whole seconds: 29.9 s counts as 29, as the log line shows, and the
  // banner passes once 30 is reached.
  RunSeconds(29.9);
  ads().showBannerAd(ZorvAdLocation::Level);
  EXPECT_FALSE(BannerShown());
  EXPECT_TRUE(Logged("验证当前广告显示时间：#showAdTime=30 #interval=29"));
  RunSeconds(0.1);
  ads().showBannerAd(ZorvAdLocation::Level);
  EXPECT_TRUE(BannerShown());
}

TEST_F(ZorvAdManagerTest, InterstitialGapCountsOnlyRequestsThatPass) {
  Launch(R"({"interstitial_show_interval_time": 60})");
  ads().showIntersititialAd(ZorvAdLocation::None);
  EXPECT_TRUE(InterstitialShown()) << "the gap clock starts at 0, so the first passes";
  CloseInterstitial();
  // Had the refused request at 59 s moved the clock, the one at 61 s would come only 2 s after it
  // and be refused as well.
  RunSeconds(59);
  ads().showIntersititialAd(ZorvAdLocation::None);
  EXPECT_FALSE(InterstitialShown()) << "59 s after the first";
  RunSeconds(2);
  ads().showIntersititialAd(ZorvAdLocation::None);
  EXPECT_TRUE(InterstitialShown()) << "61 s after the first: the refused one did not move the clock";
}

TEST_F(ZorvAdManagerTest, DelayedInterstitialAppearsLaterButSetsTheGapClockAtTheRequest) {
  Launch(R"({"interstitial_delay_show_time": 2, "interstitial_show_interval_time": 10})");
  const int64_t requestedAt = ZorvUtils::ConvertDateTimeToLong();
  ads().showIntersititialAd(ZorvAdLocation::Over);
  // The gap runs from the request and not from the appearance: with a 2 s delay and a 10 s gap,
  // the next ad may pass 8 s after this one appears.
  EXPECT_EQ(ads()._insertLastShowTime, requestedAt);
  EXPECT_TRUE(Logged("延迟：2秒，展示插屏广告 #location=6"));
  RunSeconds(1.9);
  EXPECT_FALSE(InterstitialShown());
  RunSeconds(0.2);
  EXPECT_TRUE(InterstitialShown());
}

TEST_F(ZorvAdManagerTest, PlacementSwitchesHideOrShowTheBanner) {
  // The banner switch is the string "false" while the other is a JSON boolean; the string has to
  // turn the banner off all the same.
  Launch(R"({"ad_location_configs": [{"location": 2, "show_banner_ad": "false", "show_intersitial_ad": true}]})");
  ads().showBannerAd(ZorvAdLocation::Home);
  EXPECT_TRUE(BannerShown()) << "an unlisted placement shows";
  ads().showBannerAd(ZorvAdLocation::Level);
  EXPECT_FALSE(BannerShown()) << "a listed placement with the banner off hides any banner";
  EXPECT_TRUE(Logged("当前位置不显示Banner！"));
}

TEST_F(ZorvAdManagerTest, ABannerTwiceLeavesOneOnTheCanvasAndHidingRemovesIt) {
  Launch("{}");
  ads().showBannerAd(0);
  ads().showBannerAd(0);
  // The frame lets a removal that waits for the end of the frame finish before the children are
  // counted.
  Frames(1);
  engine::GameObject* canvas = scene_->Find("AdCanvas");
  ASSERT_NE(canvas, nullptr);
  int banners = 0;
  for (auto* t : canvas->transform().children()) banners += t->gameObject().name() == "NativeBannerAd";
  EXPECT_EQ(banners, 1);
  ads().hideBannerAd();
  Frames(1);
  EXPECT_FALSE(BannerShown());
}

TEST_F(ZorvAdManagerTest, RewardResultCallsExactlyOneSideOnce) {
  Launch("{}");
  int success = 0, fail = 0;
  std::string failMsg;
  // The callbacks are set by hand, without showing a video, so that results can be fed in one at a
  // time.
  ads().rewardVideoCallBackObj = RewardVideoCallBack([&] { ++success; },
                                                     [&](const std::string& m) {
                                                       ++fail;
                                                       failMsg = m;
                                                     });
  // The code is text where a number is expected. Such a result is dropped without using up the
  // waiting callbacks, so a proper one can still follow.
  ads().rewardVideoAdCallBack(R"({"code": "oops", "msg": "x"})");
  EXPECT_TRUE(ads().rewardVideoCallBackObj.has_value()) << "a malformed result leaves the video waiting";
  // Code 0 runs the failure side with the message and clears the pair, so the success result sent
  // next finds nothing to call.
  ads().rewardVideoAdCallBack(R"({"code": 0, "msg": "closed early"})");
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(failMsg, "closed early");
  ads().rewardVideoAdCallBack(R"({"code": 1, "msg": ""})");
  EXPECT_EQ(success, 0) << "nothing waits any more";
  EXPECT_EQ(fail, 1);
}

TEST_F(ZorvAdManagerTest, EndOfLevelAdFollowsTheInterval) {
  Launch(R"({"auto_video_interval": 3, "auto_video_type": "interstitial_video"})");
  for (int level = 1; level <= 9; ++level) {
    // Cleared on each pass, so a line logged for an earlier level cannot satisfy the check for
    // this one.
    log_.Clear();
    ZorvGameAnalytics::showGameOverAd(LevelStatus::GameWin, level);
    // With an interval of 3 the video is due at levels 3, 6 and 9, and the other levels get the
    // plain interstitial.
    const bool video = level % 3 == 0;
    EXPECT_EQ(Logged("结算显示插屏视频广告！"), video) << level;
    EXPECT_EQ(Logged("结算显示插屏广告！"), !video) << level;
  }
  // Level 3 had a video under the interval of 3; with -1 the same level gets the plain
  // interstitial.
  ZorvUtils::configJsonData = nlohmann::ordered_json::parse(R"({"auto_video_interval": -1})");
  log_.Clear();
  ZorvGameAnalytics::showGameOverAd(LevelStatus::GameWin, 3);
  EXPECT_TRUE(Logged("结算显示插屏广告！"));
  ZorvUtils::configJsonData =
      nlohmann::ordered_json::parse(R"({"auto_video_interval": 2, "auto_video_show_type": "fail"})");
  log_.Clear();
  // Level 2 is due under an interval of 2, so only the win or the failure decides between this
  // call and the next.
  ZorvGameAnalytics::showGameOverAd(LevelStatus::GameWin, 2);
  EXPECT_TRUE(Logged("结算显示插屏广告！")) << "a win does not count for \"fail\"";
  log_.Clear();
  ZorvGameAnalytics::showGameOverAd(LevelStatus::GameFail, 2);
  // This configuration names no `auto_video_type`, and the video shown is the rewarded one instead
  // of the interstitial one.
  EXPECT_TRUE(Logged("结算显示激励视频广告！"));
}

TEST_F(ZorvAdManagerTest, IconPeriodsOfThreeOrLessBecomeFifteen) {
  // The two values sit on either side of the limit: 3 is replaced by 15, while 4 is used as it is.
  const struct { int configured, used; } cases[] = {{3, 15}, {4, 4}};
  for (const auto& c : cases) {
    Launch(R"({"native_icon_refresh_time": )" + std::to_string(c.configured) + "}");
    ads().showNativeIconAd(ZorvAdParame());
    // The cast holds because `Launch` defaults to the editor platform, whose agent is the debug
    // one.
    auto* agent = static_cast<ZorvAdAgentDebug*>(ads().adAgent.get());
    ASSERT_NE(ZorvTimer::GetTimer(agent->refreshIconTimer), nullptr);
    EXPECT_FLOAT_EQ(ZorvTimer::GetTimer(agent->refreshIconTimer)->life, static_cast<float>(c.used));
    ads().hideNativeIcon();
    // -1 marks that no refresh timer is running.
    EXPECT_EQ(agent->refreshIconTimer, -1);
    // Each case needs a fresh launch. The layer is reset while its scene still exists, then a new
    // scene is made active and gets its own loop, and the clock is set again.
    ResetLayer();
    scene_ = std::make_unique<engine::Scene>();
    engine::Scene::SetActive(scene_.get());
    loop_ = std::make_unique<engine::FrameLoop>(*scene_);
    ZorvUtils::SetClock(
        [] { return kEpochMs + static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000.0 + 0.5); });
  }
}

TEST_F(ZorvAdManagerTest, TimedInterstitialRunsThroughThePolicyOnlyWithAPlacementTable) {
  Launch(R"({"interval_time_show_cp": 5})");
  RunSeconds(6);
  EXPECT_FALSE(InterstitialShown()) << "the editor agent skips it without ad_location_configs";

  ZorvUtils::configJsonData =
      nlohmann::ordered_json::parse(R"({"interval_time_show_cp": 5, "ad_location_configs": []})");
  // Applies the new configuration; the period of 5 s is counted from here, so 5.1 s reaches it
  // once.
  ads().initAdConfig();
  RunSeconds(5.1);
  EXPECT_TRUE(Logged("定时调用插屏广告！"));
  EXPECT_TRUE(Logged("展示插屏广告 #location=99999"));
  EXPECT_TRUE(InterstitialShown());
}

TEST_F(ZorvAdManagerTest, BannerHeightFollowsShowReportsAndMovesTheRegisteredButton) {
  Launch("{}");
  engine::GameObject* button = scene_->CreateGameObject("Btn");
  ads().ShowMoveBtnBanner(ZorvAdLocation::Home, button);
  EXPECT_FLOAT_EQ(button->transform().localPosition().y, 170.0f) << "the editor moves it by 170";
  EXPECT_TRUE(BannerShown());
  // A report for another ad type must change neither the count nor the height, so the 99 is
  // ignored.
  ads().adShowListener(TavoAdType::INTERSTITIAL, TavoAdStatus::SHOW_SUCCESS, R"({"height": 99})");
  EXPECT_EQ(ads().bannerShowCount, 0) << "only banner shows count";
  ads().adShowListener(TavoAdType::NATIVE_BANNER, TavoAdStatus::SHOW_SUCCESS, R"({"height": 240})");
  EXPECT_EQ(ads().bannerShowCount, 1);
  EXPECT_FLOAT_EQ(ads().bannerHeight, 240.0f);
  // A report that cannot be parsed falls back to the default height and does not keep the earlier
  // 240.
  ads().adShowListener(TavoAdType::BANNER, TavoAdStatus::SHOW_SUCCESS, "not json");
  EXPECT_FLOAT_EQ(ads().bannerHeight, 315.0f) << "no height: the default";
  // Applying the move again for either banner report would have put the button at 340 or more.
  EXPECT_FLOAT_EQ(button->transform().localPosition().y, 170.0f) << "moved once";
}

TEST_F(ZorvAdManagerTest, DropInComponentsFromATemplateShowAndHide) {
  Launch("{}");
  // Has to come before the template is instantiated, since the template refers to the components
  // by their type names.
  RegisterSdkComponents();
  engine::GameObject* go = engine::Templates::InstantiateText(*scene_, R"({"name": "Over", "components": [
      {"type": "insterad", "fields": {"pos": 6}}, {"type": "bannerad", "fields": {"pos": 1}}]})",
                                                              "over.json");
  ASSERT_NE(go, nullptr) << engine::Templates::LastError();
  EXPECT_TRUE(Logged("展示插屏广告 #location=6"));
  EXPECT_TRUE(Logged("展示Banner广告 #location=1"));
  EXPECT_TRUE(InterstitialShown());
  EXPECT_TRUE(BannerShown());
  // Deactivating the object is enough for its banner component to take the banner down.
  go->SetActive(false);
  Frames(1);
  EXPECT_FALSE(BannerShown());
}

TEST_F(ZorvAdManagerTest, AndroidRatingPromptIsOfferedOncePerInstallation) {
  // The second win reaches the interval of 2. The -1 switches the real-name panel off, so its
  // native call has to be absent further down.
  Launch(R"({"show_good_review_interval": 2, "zorv_game_real_name": -1})", ZorvPlatform::Android);
  EXPECT_FALSE(ZorvUtils::isShowGoodReview());
  ZorvGameAnalytics::GameWin(1, false);
  ZorvGameAnalytics::GameWin(2, false);
  EXPECT_TRUE(ZorvUtils::isShowGoodReview());
  ZorvGameAnalytics::GameWin(3, false);
  EXPECT_FALSE(ZorvUtils::isShowGoodReview()) << "at most once, however the count rises";
  ZorvUtils::GoToAppShopGoodReview();
  EXPECT_EQ(native_->Calls("jumpToHp").size(), 1u);
  ZorvUtils::showZorvRealNameAuthPanel();
  EXPECT_TRUE(Logged("服务器配置不显示实名弹窗！"));
  EXPECT_TRUE(native_->Calls("showRealNameAuthPanel").empty());
  ZorvUtils::Vibrate(30);
  // The recorded argument is written with its type, so this checks that an int was passed as well
  // as its value.
  EXPECT_EQ(FakeNativeService::Args(native_->Calls("vibrateToTime").at(0)), "int:30");
}

// ---- Android, against the fake native service ----

TEST_F(ZorvAdManagerTest, AndroidBannerRefreshSendsTheParametersAsJson) {
  Launch(R"({"banner_refresh_time": 30})", ZorvPlatform::Android);
  ads().showBannerAd(ZorvAdLocation::Level);
  ASSERT_EQ(native_->Calls("showBanner").size(), 1u);
  // Parsed as ordered JSON because the order of the keys is checked below; the plain type would
  // sort them by name.
  const auto first = nlohmann::ordered_json::parse(std::get<std::string>(native_->Calls("showBanner")[0].args.at(0)));
  EXPECT_EQ(first["location"], 2);
  EXPECT_EQ(first["isTimeRefresh"], false);
  EXPECT_TRUE(first["parent"].is_null());
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"location", "isTimeRefresh", "parent", "left", "top", "right", "bottom",
                                            "scale", "winSizeWidth", "winSizeHeight", "language"}));
  // The first request is followed by refreshes at 30 s and 60 s, which makes three calls.
  RunSeconds(61);
  const auto calls = native_->Calls("showBanner");
  ASSERT_EQ(calls.size(), 3u) << "refreshed at 30 s and 60 s";
  EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(calls[2].args[0]))["isTimeRefresh"], true);
  ads().hideBannerAd();
  ASSERT_EQ(native_->Calls("hideBanner").size(), 1u);
  EXPECT_EQ(FakeNativeService::Args(native_->Calls("hideBanner")[0]), "string:");
  // Longer than one refresh period, so a timer still running would have added a fourth call.
  RunSeconds(31);
  EXPECT_EQ(native_->Calls("showBanner").size(), 3u) << "hiding stops the refresh";
}

TEST_F(ZorvAdManagerTest, AndroidRewardedVideoCompletesFromTheNativeMessage) {
  Launch(R"({"interval_time_show_cp": 20})", ZorvPlatform::Android);
  int success = 0;
  ads().showReardVideoAd(RewardVideoCallBack([&] { ++success; }, [](const std::string&) {}));
  ASSERT_EQ(native_->Calls("showVideo").size(), 1u);
  EXPECT_EQ(success, 0) << "waits for the platform's result";
  // The result arrives as a named message with JSON, and a frame runs before the check so that it
  // can be delivered.
  native_->Reply("rewardVideoAdCallBack", R"({"code": 1, "msg": "ok"})");
  Frames(1);
  EXPECT_EQ(success, 1);
  RunSeconds(20.1);
  EXPECT_EQ(native_->Calls("showInterstitial").size(), 1u) << "Android starts the timed interstitial without a table";
  ads().showIntersitialVideoAd();
  EXPECT_EQ(native_->Calls("showFullScreenVideo").size(), 1u);
  ZorvAdParame icon;
  icon.parent = &scene_->CreateGameObject("Node")->transform();
  // Replaced without `initAdConfig`, just before the icon request that goes with it.
  ZorvUtils::configJsonData = nlohmann::ordered_json::parse(R"({"native_icon_refresh_time": 10})");
  ads().showNativeIconAd(icon);
  ASSERT_EQ(native_->Calls("showNativeIcon").size(), 1u);
  const auto j = nlohmann::json::parse(std::get<std::string>(native_->Calls("showNativeIcon")[0].args[0]));
  // A parent was set on the request, yet the JSON carries null: the scene transform is not passed
  // to the native side.
  EXPECT_TRUE(j["parent"].is_null());
  EXPECT_EQ(j["winSizeWidth"], 540);
  EXPECT_EQ(j["winSizeHeight"], 960);
}

TEST_F(ZorvAdManagerTest, AndroidWithoutTheNativeClassLogsAndGoesOn) {
  // Starts the layer by hand, because `Launch` would install a native service.
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  ZorvUtils::LaunchAdCompent();  // no service: the class is missing
  EXPECT_TRUE(ZorvUtils::commonIsInit);
  EXPECT_TRUE(log_.Contains("erro JNI类没有找到！ #msg="));
  // These calls have no native class to reach; each must return normally and leave its trace only
  // in the log.
  ZorvUtils::adManager->showBannerAd(0);
  ZorvUtils::adManager->showIntersititialAd(0);
  ZorvUtils::exitGame();
  EXPECT_TRUE(log_.Contains("JNI Call Error"));
}

}  // namespace
}  // namespace sdk_test
