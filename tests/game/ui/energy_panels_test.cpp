// The energy pop-ups over the real game: the recovery video's 20 energy and the
// continuation it runs (the level the player wanted starts), the flying icons and their
// pool, and the ad tier bar.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/ui/active_panel.h"
#include "game/ui/active_recover_anim.h"
#include "game/ui/active_recover_panel.h"
#include "tests/game/flow/game_session.h"

namespace game::test {
namespace {

// Plays the energy pop-ups on the running game through button presses and checks what results:
// panels shown, energy held, icons out, bar fill. Each test first brings the game to the start
// panel, then opens its pop-up by a press or directly through ui(). Opening is asynchronous, so
// frames run until a panel is shown before it is fetched or pressed.
class EnergyPanelsTest : public GameSession {};

TEST_F(EnergyPanelsTest, PlayWithoutEnergyOpensTheRecoveryAndItsVideoStartsTheLevel) {
  StartToStartPanel();
  // One short of the 5 a level costs, so the start press has to end in the recovery pop-up.
  energy().SetStamina(4);
  Press("StartPanel", "Bottom/StartBtn");
  RunUntil([this] { return Shown("ActiveRecover"); });
  EXPECT_FALSE(Shown("LevelPanel"));
  Press("ActiveRecover", "AD");  // the closed-mode video succeeds at once
  RunUntil([this] { return Shown("LevelPanel") && LevelReady(); });
  EXPECT_FALSE(Shown("ActiveRecover"));
  EXPECT_EQ(energy().GetCurrentStamina(), 4 + 20 - 5);
  RunUntil([this] { return Shown("ActiveRecoverAnim"); });
  auto* anim = Panel<ActiveRecoverAnim>("ActiveRecoverAnim");
  // Without this wait, the zero count checked at the end could pass with no icon ever sent out.
  RunUntil([&] { return anim->activeCount() > 0; });
  RunUntil([this] { return !Shown("ActiveRecoverAnim"); }, 45 * 5);
  EXPECT_EQ(anim->activeCount(), 0u);
  EXPECT_EQ(anim->idleCount(), ActiveRecoverAnim::kPoolCapacity);
}

TEST_F(EnergyPanelsTest, TheGainAnimationReusesItsPooledIcons) {
  StartToStartPanel();
  for (int round = 0; round < 2; ++round) {
    ui().ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp);
    RunUntil([this] { return Shown("ActiveRecoverAnim"); });
    auto* anim = Panel<ActiveRecoverAnim>("ActiveRecoverAnim");
    Run(2);
    EXPECT_GT(anim->activeCount(), 0u);
    RunUntil([this] { return !Shown("ActiveRecoverAnim"); }, 45 * 5);
    // The total made so far, not the icons now idle: a second round that built new ones would push
    // it past the capacity.
    EXPECT_EQ(anim->createdCount(), ActiveRecoverAnim::kPoolCapacity) << "round " << round;
  }
}

TEST_F(EnergyPanelsTest, TheTierBarRisesAfterOneThenTwoThenThreeVideos) {
  StartToStartPanel();
  ui().ShowUIAsync("ActivePanel", UILayer::PopUp);
  RunUntil([this] { return Shown("ActivePanel"); });
  auto* panel = Panel<ActivePanel>("ActivePanel");
  // Each tier's share of the bar is split evenly over its videos: 0 to 0.3 in one, 0.3 to 0.6 in
  // two (0.45 between), 0.6 to 1 in three. A seventh video leaves the top tier full.
  struct Step {
    int tier;
    float fill;
    std::string text;
  };
  // After each video: the energy manager's tier, the bar and the next-tier text.
  const Step steps[] = {{1, 0.3f, "下一等级 : V2"},
                        {1, 0.45f, "下一等级 : V2"},
                        {2, 0.6f, "下一等级 : V3"},
                        {2, 0.6f + 0.4f / 3.0f, "下一等级 : V3"},
                        {2, 0.6f + 0.8f / 3.0f, "下一等级 : V3"},
                        {3, 1.0f, ""},
                        {3, 1.0f, ""}};
  EXPECT_EQ(panel->vipText()->text(), "下一等级 : V1");
  int video = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++video);
    Press("ActivePanel", "LevelUp");
    Run(1);
    EXPECT_EQ(energy().GetCurrentVipLevel(), s.tier);
    EXPECT_NEAR(panel->barFill(), s.fill, 1e-5f);
    EXPECT_EQ(panel->vipText()->gameObject().activeSelf(), s.tier != 3);
    // At tier 3 the label is hidden, so the empty text in those rows is never compared.
    if (s.tier != 3) {
      EXPECT_EQ(panel->vipText()->text(), s.text);
    }
  }
  Press("ActivePanel", "GiveUp");
  Run(1);
  EXPECT_FALSE(Shown("ActivePanel"));
}

}  // namespace
}  // namespace game::test
