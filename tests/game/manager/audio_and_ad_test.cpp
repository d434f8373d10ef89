/*
 * Checks what the audio and ad managers keep in the store and how ads behave while the ad layer is
 * closed. Switches and stamina are read back through Store(), so a manager built anew must pick
 * them up from there. The ad test alters static ZorvUtils state and resets it at both ends.
 */
#include <gtest/gtest.h>

#include "game/energy/energy_manager.h"
#include "game/game_fixture.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "sdk/platform/zorv_utils.h"

using engine::LogLevel;

namespace {
using AudioAndAdTest = game::test::GameFixture;
}  // namespace

TEST_F(AudioAndAdTest, TheSettingSwitchesHoldAcrossAStart) {
  AudioManager& audio = *AudioManager::Instance();
  audio.Init();
  EXPECT_FALSE(audio.IsBGMMute());
  EXPECT_FALSE(audio.IsSFXMute());
  EXPECT_FALSE(audio.IsVibrationMuted());
  audio.MuteAll();
  audio.CloseVibration();
  audio.PulseVibration();
  audio.PlaySFX("DieandBit");
  EXPECT_EQ(audio.PulseCount(), 0);
  EXPECT_EQ(audio.LastSFX(), "");
  EXPECT_EQ(Store().GetInt("Music"), 0);
  EXPECT_EQ(Store().GetInt("Effect"), 0);

  // Destroying the object makes Instance() build a new manager, so the muted state read after Init
  // can come only from the store.
  scene.DestroyImmediate(&audio.gameObject());
  AudioManager& again = *AudioManager::Instance();
  again.Init();
  EXPECT_TRUE(again.IsBGMMute());
  EXPECT_TRUE(again.IsSFXMute());
  EXPECT_TRUE(again.IsVibrationMuted());
  again.UnmuteBGM();
  again.OpenVibration();
  again.PulseVibration();
  // Music is found only once the catalogue has loaded. The frame limit makes a load that never
  // finishes fail the checks below instead of hanging the test.
  loop.RunWhile([&] { return !again.IsCatalogueReady() && engine::Time::frameCount() < 200; });
  again.PlayBGMForce("bgBGM1", 1.0f);
  EXPECT_EQ(again.PulseCount(), 1);
  EXPECT_EQ(again.CurrentBGM(), "bgBGM1");
  EXPECT_TRUE(log.Has(LogLevel::Info, "PlayBGM: bgBGM1"));
  EXPECT_EQ(Store().GetInt("Music"), 1);
}

TEST_F(AudioAndAdTest, TheSidebarRewardAddsTenUpToTheExtendedCap) {
  EnergyManager& energy = *EnergyManager::Instance();
  energy.Init();
  // 195 + 10 would be 205 and is cut to 200, a full 200 stays as it is, and 30 becomes 40. The
  // stored value must follow each time.
  for (auto [before, after] : {std::pair{195, 200}, std::pair{200, 200}, std::pair{30, 40}}) {
    energy.SetStamina(before);
    AdManager::GrantSidebarReward();
    EXPECT_EQ(energy.GetCurrentStamina(), after);
    EXPECT_EQ(Store().GetInt("CurrentStamina"), after);
  }
}

TEST_F(AudioAndAdTest, WithAdsClosedAnInterstitialIsLoggedAndARewardedVideoSucceedsAtOnce) {
  // Drops any manager launched earlier, so the first request meets the unlaunched state.
  ZorvUtils::ResetState();
  int success = 0, fail = 0;
  std::string why;
  // Not launched yet: a safe failure, not a null manager.
  AdManager::ShowRewardVideo([&] { ++success; }, [&](const std::string& m) { ++fail, why = m; });
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(why, "激励视频加载失败！");

  // Set before the launch, so that the layer starts up closed.
  ZorvUtils::openAd = false;
  AdManager::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::adManager);
  AdManager& ads = *AdManager::Instance();
  ads.Init();
  ads.ShowIntersititialAd(0);  // logged even though the closed layer shows nothing
  EXPECT_TRUE(log.Has(LogLevel::Info, "插屏广告位置：0"));
  AdManager::ShowRewardVideo([&] { ++success; }, [&](const std::string&) { ++fail; });
  EXPECT_EQ(success, 1);
  // Still the single failure from before the launch; the second request added none.
  EXPECT_EQ(fail, 1);
  // openAd is static and would otherwise stay false for later tests.
  ZorvUtils::ResetState();
}
