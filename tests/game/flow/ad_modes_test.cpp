// The game plays the same with the platform layer closed (a rewarded video succeeds at
// once) and open (the desktop's editor agent behind the real placement policy, consent
// given at an earlier start): the hint's rewarded video opens the hint, the energy
// pop-up's video grants its 20, and the level is won, stored and unlocked alike.
#include <gtest/gtest.h>

#include "game/manager/ad_manager.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class AdModesTest : public GameSession, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
    ZorvUtils::openAd = GetParam();
    if (GetParam()) Store().SetInt(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  }
  void TearDown() override {
    Stop();
    ZorvUtils::ResetState();
    ZorvTimer::ResetState();
  }
};

TEST_P(AdModesTest, RewardedVideosGrantAndTheLevelIsWonAlike) {
  const bool open = GetParam();
  StartToStartPanel();
  // The open layer has passed its readiness gate (the editor's login and the consent).
  if (open) {
    ASSERT_TRUE(ZorvUtils::commonIsInit);
  }
  PlayFirstLevel();

  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil([this] { return Shown("TipsPanel"); }, 45);
  // Only the open layer shows a (simulated) video; the closed one grants at once.
  EXPECT_EQ(log.Has(LogLevel::Info, "[ZorvCommon]:展示激励视频广告"), open);
  Press("TipsPanel", "Sure");
  Run(2);

  const int before = energy().GetCurrentStamina();
  ui().ShowUIAsync("ActiveRecover", UILayer::PopUp);
  RunUntil([this] { return Shown("ActiveRecover"); }, 45 * 3);
  Press("ActiveRecover", "AD");
  RunUntil([this] { return !Shown("ActiveRecover"); }, 45 * 3);
  EXPECT_EQ(energy().GetCurrentStamina(), before + 20);
  RunUntil([this] { return !Shown("ActiveRecoverAnim"); }, 45 * 5);

  DrawBarrier();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 20);
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), 1);
  EXPECT_EQ(Store().GetInt("2_LevelUnlock", 0), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layer, AdModesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Open" : "Closed"; });

}  // namespace
}  // namespace game::test
