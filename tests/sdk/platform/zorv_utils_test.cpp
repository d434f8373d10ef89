/*
 * Drives the ad layer's static entry points through an editor launch, a launch with ads closed and
 * one with a bad configuration, and checks the gate commonIsInit that the rest waits behind. In
 * the editor the launch reads the configuration and then needs consent, stored earlier or given in
 * the panel; consent runs the ad configuration, opens the gate and releases the queued callbacks.
 * The state is static, so each test leans on the fixture's reset, and whatever steers a launch has
 * to be set before LaunchAdCompent.
 */
#include "sdk/platform/zorv_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_loader.h"
#include "engine/storage/key_value_store.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/widgets/widget_buttons.h"
#include "sdk/sdk_fixture.h"
#include "tests/engine/platform/fake_android.h"
#include "sdk/platform/plat_utils.h"

namespace sdk_test {
namespace {

using engine::LogLevel;

class ZorvUtilsTest : public SdkFixture {};

TEST_F(ZorvUtilsTest, ClosedModeGivesDefaultsAndRewardsAtOnce) {
  // Set before the launch, because the launch picks the mode from it.
  ZorvUtils::openAd = false;
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::instance);
  EXPECT_TRUE(log_.Has(LogLevel::Info, "广告已关闭，启动关闭广告模式"));
  ASSERT_NE(ZorvUtils::adManager, nullptr);
  EXPECT_EQ(ZorvUtils::adManager->adAgent, nullptr);
  EXPECT_FALSE(ZorvUtils::configJsonData.has_value()) << "no configuration is read";

  // Drops the launch's own lines, so the zero count below covers just the four lookups.
  log_.Clear();
  EXPECT_EQ(ZorvUtils::getConfigIntValue("first_show_ad_time", 7), 7);
  EXPECT_EQ(ZorvUtils::getConfigStrValue("x", "d"), "d");
  EXPECT_TRUE(ZorvUtils::getConfigBooleanValue("x", true));
  EXPECT_TRUE(ZorvUtils::getConfigJsonArryValue("x").is_null());
  EXPECT_EQ(log_.Lines().size(), 0u) << "closed lookups are silent";

  bool ran = false;
  // With ads closed the gate never opens, so a queued callback would wait for good; it is
  // discarded instead.
  ZorvUtils::registerServerInitEvent([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(ZorvUtils::serverInitEvents.empty()) << "dropped, not queued";

  int success = 0, fail = 0;
  // The reward is paid without a video, inside the call, so both counters can be checked before a
  // frame has run.
  ZorvUtils::adManager->showReardVideoAd(RewardVideoCallBack([&] { ++success; }, [&](const std::string&) { ++fail; }));
  EXPECT_EQ(success, 1) << "synchronously";
  EXPECT_EQ(fail, 0);
  ZorvUtils::adManager->showBannerAd(0);
  ZorvUtils::adManager->showIntersititialAd(0);
  ZorvUtils::showPrivacyPanel(false);
  // Gives creation that is put off to a later frame time to happen, otherwise the two absence
  // checks would prove little.
  Frames(3);
  EXPECT_FALSE(ZorvUtils::privacyPanel) << "the privacy panel is never shown";
  EXPECT_EQ(scene_->Find("AdCanvas"), nullptr);
}

// With the ads closed an Android build vibrates itself: the activity's vibrator service
// for that many milliseconds (the default length for the permission's vibration), and
// every native object is released after use.
TEST_F(ZorvUtilsTest, ClosedAndroidVibratesThroughTheActivitysVibrator) {
  ZorvUtils::openAd = false;
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  auto android = std::make_shared<engine::testing::FakeAndroid>();
  // The fake writes each native call down as text and keeps the objects still held in live, so an
  // empty live at the end means nothing leaked.
  engine::NativeBridge::SetService(android);
  ZorvUtils::Vibrate(30);
  ZorvUtils::PreserveAndroidPhoneVibrationPermission();
  // The vibrator is looked up again for each vibration, which is why this text stands twice in the
  // expected list.
  const std::string service = "activity.getSystemService(string:vibrator)";
  EXPECT_EQ(android->calls,
            (std::vector<std::string>{service, "vibrator.vibrate(long:30)", service, "vibrator.vibrate(long:400)"}));
  EXPECT_TRUE(android->live.empty());
  engine::NativeBridge::SetService(nullptr);
  PlatUtils::SetPlatform(ZorvPlatform::Editor);
}

TEST_F(ZorvUtilsTest, EditorWaitsForConsentThenRunsQueuedCallbacksOnceInOrder) {
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::instance);
  EXPECT_NE(scene_->Find("ZorvUtilsPar_Instance"), nullptr);
  EXPECT_TRUE(Logged("卓沃广告组件， 版本：2.3.4"));
  EXPECT_TRUE(Logged("当前平台为： 编辑器"));
  EXPECT_TRUE(Logged("测试模式拉取配置成功"));
  EXPECT_FALSE(ZorvUtils::commonIsInit) << "waits for the privacy consent";
  ASSERT_TRUE(ZorvUtils::privacyPanel);
  // The fallback 0 differs from the expected 30, so a missing key fails here instead of passing
  // unnoticed.
  ASSERT_EQ(ZorvUtils::configJsonData->value("interstitial_show_interval_time", 0), 30);

  std::vector<int> order;
  // Both are registered while the gate is shut, so they are queued; the numbers record the order
  // in which they run later.
  ZorvUtils::registerServerInitEvent([&] { order.push_back(1); });
  ZorvUtils::registerServerInitEvent([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  int failures = 0;
  // The ad manager already exists before consent, so a caller gets its answer through the failure
  // callback and needs no readiness check of its own.
  ZorvUtils::adManager->showReardVideoAd(RewardVideoCallBack([] {},
                                                             [&](const std::string& m) {
                                                               ++failures;
                                                               EXPECT_EQ(m, "激励视频加载失败！");
                                                             }));
  EXPECT_EQ(failures, 1) << "a video before readiness fails at once";

  Frames(2);
  // No frame runs between this press and the checks below, so storing the consent, the ad
  // configuration and the queued callbacks all happen inside the button's handler.
  ASSERT_TRUE(WidgetButtons::Press(*ZorvUtils::privacyPanel.Get(), "BtnOK"));
  EXPECT_TRUE(ZorvUtils::commonIsInit);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Logged("组件配置初始化完成，执行广告配置初始化！")) << "the ad configuration ran first";
  // The fallback -1 tells a stored 1 from a key that was never written.
  EXPECT_EQ(engine::KeyValueStore::Default().GetInt(ZorvConstant::ST_KEY_PRIVACY_PANEL, -1), 1);

  bool now = false;
  ZorvUtils::registerServerInitEvent([&] { now = true; });
  EXPECT_TRUE(now) << "after readiness a callback runs before registerServerInitEvent returns";
  EXPECT_EQ(order.size(), 2u) << "queued callbacks ran once";

  int success = 0;
  ZorvUtils::adManager->showReardVideoAd(RewardVideoCallBack([&] { ++success; }, [](const std::string&) {}));
  EXPECT_EQ(success, 1) << "the editor's video succeeds at once through the real policy";
}

TEST_F(ZorvUtilsTest, SecondStartAfterConsentIsReadyAtOnce) {
  // Stored before the launch, which reads the key to decide between opening the gate and showing
  // the panel.
  ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  ZorvUtils::LaunchAdCompent();
  EXPECT_TRUE(ZorvUtils::commonIsInit);
  EXPECT_FALSE(ZorvUtils::privacyPanel);
}

TEST_F(ZorvUtilsTest, SecondLaunchDestroysTheDuplicateAndKeepsTheFirst) {
  ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  ZorvUtils::LaunchAdCompent();
  // Kept as a plain address to compare identity after the second launch; it must not be used to
  // reach the object if that comparison fails.
  ZorvUtils* first = ZorvUtils::instance.Get();
  ZorvUtils::registerServerInitEvent([] {});
  // A reloaded scene brings its own copy.
  engine::GameObject* par = scene_->CreateGameObject("ZorvUtilsPar");
  engine::GameObject* child = scene_->CreateGameObject("ZorvUtils", &par->transform());
  // Switched off before the component is added, so the copy is present but inactive when the
  // second launch meets it.
  child->SetActive(false);
  child->AddComponent<ZorvUtils>();
  ZorvUtils::LaunchAdCompent();
  // Lets the destruction take effect before the scene is searched.
  Frames(1);
  EXPECT_EQ(ZorvUtils::instance.Get(), first);
  // The surviving tool hangs under ZorvUtilsPar_Instance, so this name can only belong to the
  // copy's parent.
  EXPECT_EQ(scene_->Find("ZorvUtilsPar"), nullptr);
  EXPECT_TRUE(ZorvUtils::commonIsInit);
}

TEST_F(ZorvUtilsTest, CallbacksBeforeTheToolExistsAreDroppedAndAFailedConfigurationKeepsTheGateShut) {
  bool ran = false;
  // Registered before any launch, so there is no tool to hold it; a callback given this early is
  // lost and has to be registered again.
  ZorvUtils::registerServerInitEvent([&] { ran = true; });
  EXPECT_TRUE(Logged("组件未完成基础初始化，不执行回调监听"));
  EXPECT_TRUE(ZorvUtils::serverInitEvents.empty());
  // A configuration without other.tavo_app_id: the layer stays closed for the run.
  const auto root = dir_ / "assets";
  // Builds a small asset root in the test's own folder: the catalog maps the configuration's
  // address to a file that parses but lacks the required id.
  std::filesystem::create_directories(root / "config");
  std::ofstream(root / "catalog.json")
      << R"({"assets": [{"address": "ZorvConfig/configs", "file": "config/zorv_configs.json", "type": "text"}]})";
  std::ofstream(root / "config" / "zorv_configs.json") << R"({"test": {}})";
  engine::AssetLoader::Instance().SetRoot(root);
  ZorvUtils::LaunchAdCompent();
  // The root is process-wide. It is put back right after the launch, ahead of the ASSERT that
  // could leave the test early, or later tests would load from this scratch folder.
  engine::AssetLoader::Instance().SetRoot(engine::AssetLoader::DefaultRoot());
  EXPECT_TRUE(log_.Has(LogLevel::Error, "tavo_app_id 未配置！组件不执行初始化！"));
  EXPECT_TRUE(Logged("本地配置验证失败，请先检查本地配置！"));
  // A failed configuration still leaves an ad manager, so a video request gets its failure
  // callback.
  ASSERT_NE(ZorvUtils::adManager, nullptr);
  EXPECT_FALSE(ZorvUtils::commonIsInit);
  int fails = 0;
  ZorvUtils::adManager->showReardVideoAd(RewardVideoCallBack([] {}, [&](const std::string&) { ++fails; }));
  EXPECT_EQ(fails, 1);
  EXPECT_FALSE(ran);
}

// Nothing is launched here, so the gate is shut and the lines are buffered as well as logged.
// Warnings share the error level; of the three types just Info reaches the info log.
TEST_F(ZorvUtilsTest, LogLinesCarryThePrefixAndErrorsGoToTheErrorLog) {
  ZorvUtils::showLog("hello", ZorvLogType::Info);
  ZorvUtils::showLog("careful", ZorvLogType::Warn);
  ZorvUtils::showLog("broken", ZorvLogType::Error);
  EXPECT_TRUE(log_.Has(LogLevel::Info, "[ZorvCommon]:hello"));
  EXPECT_TRUE(log_.Has(LogLevel::Error, "[ZorvCommon]:careful"));
  EXPECT_TRUE(log_.Has(LogLevel::Error, "[ZorvCommon]:broken"));
  EXPECT_EQ(ZorvUtils::logArray.size(), 3u) << "kept while the gate is closed";
}

}  // namespace
}  // namespace sdk_test
