/*
 * Runs AdManager on top of the real ZorvUtils layer and checks that rewarded video, interstitial
 * and banner calls reach an agent. That layer keeps static state, so it is reset on both sides of
 * each test, and LaunchAdCompent must run before an ad is asked for.
 */
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "game/manager/ad_manager.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"

namespace {

// The glue against the real layer in its open mode on the desktop: the editor agent
// behind the placement policy, with consent given at an earlier start.
class AdGlueOpenModeTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
    // Must be stored before the launch, so that consent already counts as given.
    Store().SetInt(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  }
  void TearDown() override {
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
    GameFixture::TearDown();
  }
};

TEST_F(AdGlueOpenModeTest, RewardedVideosAndInterstitialsReachTheEditorAgentThroughThePolicy) {
  ASSERT_TRUE(ZorvUtils::openAd);
  AdManager::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::commonIsInit);
  ASSERT_NE(ZorvUtils::adManager->adAgent, nullptr);
  int success = 0, fail = 0;
  // The callbacks run inside the call, so the counts can be checked without running a frame.
  AdManager::ShowRewardVideo([&] { ++success; }, [&](const std::string&) { ++fail; });
  EXPECT_EQ(success, 1);
  EXPECT_EQ(fail, 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "[ZorvCommon]:展示激励视频广告"));

  AdManager& ads = *AdManager::Instance();
  ads.ShowIntersititialAd(0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "插屏广告位置：0"));
  EXPECT_TRUE(ZorvUtils::instance->nativeIntersitialAd) << "the simulated interstitial is up";
  ads.ShowBanner(0);
  EXPECT_TRUE(ZorvUtils::instance->nativeBannerAd);
  ads.DisShowBanner();
  // Showing takes effect at once, but the banner's removal is checked only after a frame has run.
  loop.RunFrame();
  EXPECT_FALSE(ZorvUtils::instance->nativeBannerAd);
}

}  // namespace
