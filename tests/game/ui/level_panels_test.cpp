// The in-level and result panels over the real game: the pass-rate badge, the hint
// button's one video per level, the reminder breathing, the restart that does nothing
// after a win, a level shown without the play cost, and the alternative victory panel
// that a "VictoryPanel" template may carry.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/character/player.h"
#include "game/ui/level_panel.h"
#include "game/ui/victory_panel1.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class LevelPanelsTest : public GameSession {
 protected:
  LevelPanel* panel() { return Panel<LevelPanel>("LevelPanel"); }
  // The badge is the parent of the pass-rate text, so scaling it to 0 hides the text as well.
  engine::Transform* Badge() { return panel()->passRateText()->transform().parent(); }
};

TEST_F(LevelPanelsTest, ThePassRateFallsPerLevelAndTheBadgeGoesAfterThreeSeconds) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(panel(), nullptr);
  // The rate is 97 - 0.35 * (level - 1). Level 3 gives 97 - 0.7 = 96.3 and level 278 gives 97 -
  // 96.95 = 0.05; level 279 is the first below zero, at -0.3.
  EXPECT_FLOAT_EQ(panel()->GetPassRate(1), 97.0f);
  EXPECT_FLOAT_EQ(panel()->GetPassRate(2), 96.65f);
  EXPECT_FLOAT_EQ(panel()->GetPassRate(3), 96.3f);
  EXPECT_FLOAT_EQ(panel()->GetPassRate(278), 0.05f);
  EXPECT_LT(panel()->GetPassRate(279), 0.0f) << "no lower bound";
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(Badge()->localScale().x, 1.0f);
  RunSeconds(3.0f);
  EXPECT_FLOAT_EQ(Badge()->localScale().x, 0.0f);
  Press("LevelPanel", "Re_cn");  // a refresh brings it back
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Badge()->localScale().x, 1.0f);
}

TEST_F(LevelPanelsTest, OneHintVideoServesEveryAttemptOfTheLevel) {
  StartToStartPanel();
  PlayFirstLevel();
  Press("LevelPanel", "TipsRoot/HintBtn");  // the closed-mode video succeeds at once
  // Ten frames are less than a quarter of a second, so the panel must open almost at once.
  RunUntil([this] { return Shown("TipsPanel"); }, 10);
  EXPECT_TRUE(panel()->_isAdWatched);
  Press("TipsPanel", "Sure");
  Run(2);
  EXPECT_FALSE(Shown("TipsPanel"));
  Press("LevelPanel", "TipsRoot/HintBtn");
  Run(2);
  EXPECT_FALSE(Shown("TipsPanel")) << "nothing more until the level restarts";
  Press("LevelPanel", "Re_cn");
  // The restart builds the level again, so the button is pressed only once the new attempt is
  // ready.
  RunUntil([this] { return LevelReady(); }, 45);
  Press("LevelPanel", "TipsRoot/HintBtn");
  Run(2);
  EXPECT_TRUE(Shown("TipsPanel")) << "after a restart it opens without a video";
  // The flag outlives the restart, and that is why the second attempt needs no video.
  EXPECT_TRUE(panel()->_isAdWatched);
}

TEST_F(LevelPanelsTest, TheHintButtonBreathesAfterFiveIdleSecondsOrAtOnceAfterARestart) {
  StartToStartPanel();
  PlayFirstLevel();
  // Four seconds stay under the five-second limit, and the 1.5 s that follow take the idle time
  // past it.
  RunSeconds(4.0f);
  EXPECT_FALSE(panel()->isBreathAnimating);
  RunSeconds(1.5f);
  EXPECT_TRUE(panel()->isBreathAnimating);

  Press("LevelPanel", "Re_cn");
  RunUntil([this] { return LevelReady(); }, 45);
  // One frame after the level is ready is far too short for the idle limit, so breathing here can
  // only come from the restart.
  Run(1);
  EXPECT_TRUE(panel()->isRestarted);
  EXPECT_TRUE(panel()->isBreathAnimating) << "a restart reminds at once";
}

TEST_F(LevelPanelsTest, NoBreathingOnceTheBarrierIsDrawn) {
  StartToStartPanel();
  PlayFirstLevel();
  DrawBarrier();
  // Six seconds exceed the idle limit, so a button at rest is due to the drawn barrier and not to
  // a short wait.
  RunSeconds(6.0f);
  EXPECT_TRUE(panel()->isStarted);
  EXPECT_FALSE(panel()->isBreathAnimating);
}

TEST_F(LevelPanelsTest, RestartDoesNothingAfterAWinButMarksIt) {
  StartToStartPanel();
  PlayFirstLevel();
  DrawBarrier();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 15);
  ASSERT_EQ(gm().CurrentState(), GameState::GAME_OVER);
  // The level is closed a few frames after the victory panel shows. Without this wait, the null
  // level checked after the press would prove nothing about the restart.
  Run(3);
  ASSERT_EQ(gm().GetLevelObject(), nullptr) << "the picture taken, the level is closed";
  Press("LevelPanel", "Re_cn");
  Run(5);
  EXPECT_TRUE(panel()->isRestarted);
  EXPECT_EQ(gm().GetLevelObject(), nullptr) << "no new attempt behind the victory panel";
  EXPECT_TRUE(Shown("VictoryPanel"));
}

TEST_F(LevelPanelsTest, ALevelShownWithoutThePlayCostStillStartsAndCostsNothing) {
  StartToStartPanel();
  // A play costs five energy, so three could not pay for one, and an unchanged three shows that
  // nothing was charged.
  energy().SetStamina(3);
  // Showing the panel directly goes around the start button, which is where the energy is checked.
  ui().ShowUIWait("LevelPanel", nullptr, UILayer::Normal);
  RunUntil([this] { return LevelReady(); });
  EXPECT_EQ(energy().GetCurrentStamina(), 3);
  // Play on the start panel with 3 asks for energy instead.
  ui().HideUI("LevelPanel");
  ui().ShowUI("StartPanel");
  Press("StartPanel", "Bottom/StartBtn");
  EXPECT_TRUE(log.Has(LogLevel::Info, "energy is not enough"));
}

TEST_F(LevelPanelsTest, AVictoryTemplateCarryingVictoryPanel1ShowsStarIcons) {
  // The template decides which victory component it carries.
  std::ifstream in(assets.root() / "ui" / "VictoryPanel1.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string tree = text.str();
  // The 15 characters are the 13 of the name and its two quotes. Only the first occurrence is
  // renamed, so a later mention keeps its name. If the text were not found, replace would throw
  // and the test would fail.
  tree.replace(tree.find("\"VictoryPanel1\""), 15, "\"VictoryPanel\"");
  assets.Write("ui/VictoryPanel.json", tree);

  StartToStartPanel();
  PlayFirstLevel();
  DrawBarrier();
  Run(2);
  level()->players.front()->waterNum = 5;  // some water, no bites: two stars
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 15);
  Run(3);
  // The string picks the panel and the type picks the component on it, so a null here means that
  // the template was not the one written above.
  auto* victory = Panel<VictoryPanel1>("VictoryPanel");
  ASSERT_NE(victory, nullptr);
  EXPECT_TRUE(victory->star(0)->activeSelf());
  EXPECT_TRUE(victory->star(1)->activeSelf());
  EXPECT_FALSE(victory->star(2)->activeSelf());
  // The default of -1 tells a missing entry from a stored count.
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), 2);
  EXPECT_EQ(Store().GetInt("2_LevelUnlock", 0), 1);
  EXPECT_NE(victory->displayImage()->texture(), nullptr);
  // Read just before the press, so the gain of 20 does not depend on what the play cost.
  const int before = energy().GetCurrentStamina();
  Press("VictoryPanel", "Active");
  EXPECT_EQ(energy().GetCurrentStamina(), before + 20) << "no video for VictoryPanel1's energy";
  Press("VictoryPanel", "Back");
  Run(2);
  EXPECT_TRUE(Shown("StartPanel"));
  EXPECT_EQ(gm().CurrentState(), GameState::RUNNING);
}

}  // namespace
}  // namespace game::test
