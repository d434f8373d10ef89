// The level flow end to end through the real start-up: loading, start, a level shown
// with its energy spent, the barrier, the sources running dry, the countdown, the
// victory panel a second after the win, and the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/character/player.h"
#include "game/manager/store_manager.h"
#include "game/ui/level_panel.h"
#include "game/ui/load_panel.h"
#include "game/ui/victory_panel.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

// Plays levels through the game's managers and panels, and checks screens, log, energy and stored
// progress along the way. Except for the loading test, the tests go through StartToStartPanel and
// PlayFirstLevel before touching the level. A barrier then leads to the countdown, and its end to
// a win, which PlayToWin packs into one call. The captured log serves as the record of what ran
// and in what order. Waits are given in frames, 45 to a second of game time.
class LevelFlowTest : public GameSession {
 protected:
  /// Index of the first log line with exactly this text after `from`, or -1.
  int LineIndex(const std::string& text, int from = 0) {
    std::vector<engine::LogLine> lines = log.Lines();
    // A negative `from` is clamped to 0, and one at or past the end skips the loop and gives -1.
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
      if (lines[static_cast<size_t>(i)].text == text) return i;
    }
    return -1;
  }
  /// Runs from the barrier to the countdown's end; the frame the level was won.
  int64_t PlayToWin() {
    DrawBarrier();
    // level() is tested first because it is null while no level is loaded. The limit of 45 * 10 is
    // 450 frames, or ten seconds.
    RunUntil([this] { return level() && level()->countdownRunning(); }, 45 * 10);
    // The wait looks through the log captured so far, so a win logged earlier in the same test
    // would end it at once. Call this once per test.
    RunUntil([this] { return log.Has(LogLevel::Info, "FinishGame"); }, 45 * 10);
    return engine::Time::frameCount();
  }
};

TEST_F(LevelFlowTest, StartUpRunsTheManagersInOrderThenLoadingThenStart) {
  Start();
  Run(2);
  // The loading panel fills its bar over three seconds of game time.
  ASSERT_TRUE(Shown("LoadingPanel"));
  EXPECT_FALSE(Shown("StartPanel"));
  EXPECT_EQ(gm().CurrentState(), GameState::PREGAME);
  RunSeconds(1.5f);
  auto* load = Panel<LoadPanel>("LoadingPanel");
  ASSERT_NE(load, nullptr);
  // Half of the three-second fill is 0.5. The two frames run before add about 0.044 s, or 0.015 of
  // the bar, which the tolerance of 0.05 covers.
  EXPECT_NEAR(load->progress(), 0.5f, 0.05f);
  RunUntil([this] { return Shown("StartPanel"); }, 45 * 4);
  EXPECT_EQ(Panel<LoadPanel>("LoadingPanel"), nullptr) << "the loading panel destroys itself";
  EXPECT_EQ(gm().CurrentState(), GameState::RUNNING);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // The list fixes the order, not adjacency: other log lines may stand between two entries.
  const std::vector<std::string> order = {
      "GameManager Init",
      "[Singleton] 已动态创建TableConfig实例",
      "[Singleton] 已动态创建LocalizationManager实例",
      "[Singleton] 已动态创建DataManager实例",
      "[Singleton] 已动态创建EventCenter实例",
      "EventCenter initialized",
      "[Singleton] 已动态创建TimerManager实例",
      "TimerManager initialized",
      "[Singleton] 已动态创建UIManager实例",
      "[Singleton] 已动态创建EnergyManager实例",
      "EnergyManager initialized",
      "[Singleton] 已动态创建AudioManager实例",
      "[Singleton] 已动态创建AdManager实例",
      "[Singleton] 已动态创建LevelUnlockManager实例",
      "加载完成！",
  };
  int at = -1;
  for (const std::string& line : order) {
    // Searching from at + 1 makes an entry count only after the one before it. A missing line
    // gives -1, which is not greater than `at` even on the first pass, where `at` is -1 too.
    const int next = LineIndex(line, at + 1);
    ASSERT_GT(next, at) << "'" << line << "' missing or out of order";
    at = next;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(gm().AllMapNum(), 4);
  EXPECT_EQ(gm().MapId(), 1);
}

TEST_F(LevelFlowTest, PlayWinVictoryOneSecondLaterThenNextWithoutEnergy) {
  StartToStartPanel();
  const int before = energy().GetCurrentStamina();
  // The level costs 5, so starting with 10 or more leaves at least 5. A wrong charge of 5 on Next
  // would then still be affordable and would show as a drop.
  ASSERT_GE(before, 10);
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(energy().GetCurrentStamina(), before - 5);
  EXPECT_FALSE(Shown("StartPanel"));
  // This pointer is used again after the next level loads, so the test also relies on the level
  // panel being hidden or reused rather than destroyed.
  auto* panel = Panel<LevelPanel>("LevelPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->titleText()->text(), "Level 1");
  EXPECT_EQ(level()->currentLevel, 1);
  EXPECT_EQ(level()->allWaterVolume, 60);
  // The sum is what must hold: the shares of the sources have to add up to allWaterVolume,
  // whatever the split between them.
  int split = 0;
  for (auto& s : level()->waterSpawners) split += s->maxDrops;
  EXPECT_EQ(split, 60) << "the three sources share the clean water";

  // Nothing runs before the barrier.
  RunSeconds(2.0f);
  EXPECT_FALSE(level()->countdownRunning());

  const int64_t won = PlayToWin();
  EXPECT_TRUE(log.Has(LogLevel::Info, "倒计时剩余: 7.0秒"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "倒计时结束！"));
  // The volume is 0 against a need of 20, yet the star level below is 1: running out the countdown
  // without water still wins with one star.
  EXPECT_TRUE(log.Has(LogLevel::Info, "1  waterVolume = 0WaterNeedTotal =20"));
  EXPECT_EQ(level()->starLevel, 1);
  EXPECT_NE(level()->capturedTexture(), nullptr);

  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 3);
  const int64_t shown = engine::Time::frameCount();
  // Both frame numbers are read after a polled wait, so one second is 45 frames give or take 3.
  EXPECT_NEAR(static_cast<double>(shown - won), 45.0, 3.0) << "the victory panel comes one second after the win";
  EXPECT_EQ(gm().CurrentState(), GameState::GAME_OVER);
  Run(3);
  auto* victory = Panel<VictoryPanel>("VictoryPanel");
  ASSERT_NE(victory, nullptr);
  ASSERT_NE(victory->displayImage()->texture(), nullptr) << "the level picture is on the panel";
  EXPECT_EQ(victory->displayImage()->texture()->width(), 720);
  EXPECT_EQ(victory->displayImage()->texture()->height(), 600);
  // The texture checks above and this one belong together: the picture has to outlive the level it
  // was taken from.
  EXPECT_EQ(gm().GetLevelObject(), nullptr) << "the picture taken, the level is closed";
  // The fallback of -1 differs from a real star count, so a key that was not written cannot pass.
  // The unlock check below uses 0 against 1 in the same way.
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), 1);
  EXPECT_EQ(Store().GetInt("2_LevelUnlock", 0), 1);

  // Read after the win, so the 5 already paid for level 1 stays out of the comparison made after
  // Next.
  const int afterWin = energy().GetCurrentStamina();
  RunSeconds(1.0f);
  Press("VictoryPanel", "Next");
  RunUntil([this] { return LevelReady(); }, 45 * 3);
  EXPECT_EQ(level()->currentLevel, 2);
  EXPECT_EQ(gm().MapId(), 2);
  EXPECT_EQ(Store().GetInt("LEVEL_ID", 0), 2);
  EXPECT_EQ(energy().GetCurrentStamina(), afterWin) << "next takes no energy";
  EXPECT_FALSE(Shown("VictoryPanel"));
  EXPECT_TRUE(Shown("LevelPanel"));
  EXPECT_EQ(panel->titleText()->text(), "Level 2");
  EXPECT_EQ(gm().CurrentState(), GameState::RUNNING);
}

TEST_F(LevelFlowTest, AStrokeThroughTheRealPointerBecomesTheBarrierThatStartsTheLevel) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  int generated = 0;
  // Subscribed before the stroke so that its event is counted. A counter rather than a flag also
  // catches a stroke that yields two barriers.
  EventCenter::Instance()->Subscribe(CustomEventType::CurveBarrierGenerated, [&](float) { ++generated; });
  Run(2);
  // The stroke sags like a bowl, from y = -1 at both ends to -1.8 in the middle, and is six units
  // wide.
  Stroke({{-3.0f, -1.0f}, {-1.5f, -1.6f}, {0.0f, -1.8f}, {1.5f, -1.6f}, {3.0f, -1.0f}});
  ASSERT_EQ(generated, 1) << "the stroke became a barrier";
  EXPECT_TRUE(Panel<LevelPanel>("LevelPanel")->isStarted);
  RunUntil([this] { return level() && level()->countdownRunning(); }, 45 * 10);
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 10);
}

TEST_F(LevelFlowTest, ARestartWithinTheVictorySecondCancelsThePanel) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  const int energyInLevel = energy().GetCurrentStamina();
  PlayToWin();
  // Half a second is inside the one-second delay, so the victory timer is still pending when the
  // restart is pressed.
  RunSeconds(0.5f);
  ASSERT_NE(gm().victoryTimer(), nullptr);
  Press("LevelPanel", "Re_cn");
  EXPECT_EQ(gm().victoryTimer(), nullptr);
  // Three seconds go well past the half second that was left, so a timer that survived the restart
  // would have shown the panel by now.
  RunSeconds(3.0f);
  EXPECT_FALSE(Shown("VictoryPanel"));
  EXPECT_EQ(Panel<VictoryPanel>("VictoryPanel"), nullptr) << "never loaded";
  ASSERT_TRUE(LevelReady());
  EXPECT_EQ(level()->starLevel, 0) << "a fresh attempt";
  EXPECT_EQ(energy().GetCurrentStamina(), energyInLevel);
}

TEST_F(LevelFlowTest, ADeathShowsTheFailureMarkStopsTheCountdownAndRestartsFree) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  const int energyInLevel = energy().GetCurrentStamina();
  DrawBarrier();
  RunUntil([this] { return level() && level()->countdownRunning(); }, 45 * 10);
  Level* dying = level();
  // The reference tells later whether the old level object is gone. The raw pointer is used only
  // while that level is still alive.
  engine::Ref<Level> old(dying);
  // The state is set to GAME_OVER before the death event is raised, so the handlers run with the
  // game already over.
  gm().UpdateState(GameState::GAME_OVER);
  EventCenter::Instance()->TriggerEvent(CustomEventType::Die, 0.0f);
  EventCenter::Instance()->TriggerEvent(CustomEventType::Die, 0.0f);  // a second death is ignored
  EXPECT_FALSE(dying->countdownRunning());
  EXPECT_TRUE(log.Has(LogLevel::Info, "--------------isAnimating----------------"));
  RunSeconds(0.6f);
  auto* panel = Panel<LevelPanel>("LevelPanel");
  EXPECT_FLOAT_EQ(panel->failMark()->transform().localScale().x, 1.0f);
  // Water ending after the death starts no countdown.
  dying->WaterSpawnerEnd(0.0f);
  EXPECT_FALSE(dying->countdownRunning());
  RunSeconds(1.6f);
  // LevelReady alone could be satisfied by the dying level, so the wait also demands that the old
  // object has been destroyed.
  RunUntil([&] { return !old && LevelReady(); }, 45 * 2);
  EXPECT_FLOAT_EQ(panel->failMark()->transform().localScale().x, 0.0f);
  EXPECT_EQ(energy().GetCurrentStamina(), energyInLevel) << "the restart is free";
  EXPECT_EQ(gm().CurrentState(), GameState::RUNNING);
  EXPECT_EQ(level()->currentLevel, 1);
  // Eight seconds outlast the 7.0 s countdown step seen in the win test, so a countdown carried
  // over from the dead level would show up as a victory.
  RunSeconds(8.0f);
  EXPECT_FALSE(Shown("VictoryPanel"));
}

TEST_F(LevelFlowTest, EveryCharacterBathedWinsEarlyWithThreeStars) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  DrawBarrier();
  Run(2);
  // The bath result is written straight into the characters, 25 against a need of 20, so no water
  // has to flow before FinishEarly.
  for (auto& p : level()->players) {
    p->waterNum = 25;
    p->isBathFinished = true;
  }
  level()->FinishEarly();
  EXPECT_TRUE(log.Has(LogLevel::Info, "3  waterVolume = 25WaterNeedTotal =20"));
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 3);
  Run(2);
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), 3);
  EXPECT_FALSE(log.Contains("倒计时结束")) << "no countdown after an early finish";
}

TEST_F(LevelFlowTest, PauseStopsTimeAndResumeRestartsIt) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  Press("LevelPanel", "Return");
  EXPECT_EQ(gm().CurrentState(), GameState::PAUSED);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // The wait counts frames because game time stands still at scale 0. The panel has to appear
  // without it.
  RunUntil([this] { return Shown("PausePanel"); }, 10);
  Press("PausePanel", "Resume");
  // No frame runs between the press and these checks, so resuming has to hide the panel and
  // restore the time scale within the click itself.
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // Home from the pause panel removes the level and shows the start screen.
  Press("LevelPanel", "Return");
  Run(2);
  Press("PausePanel", "BackMenu_cn");
  Run(2);
  EXPECT_TRUE(Shown("StartPanel"));
  EXPECT_FALSE(Shown("LevelPanel"));
  EXPECT_EQ(gm().GetLevelObject(), nullptr);
}

}  // namespace
}  // namespace game::test
