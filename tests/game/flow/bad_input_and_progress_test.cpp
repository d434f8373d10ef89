// Progress survives and bad input is survivable: a process killed right after a win
// that the victory panel stored, level templates that are missing or broken, a level
// id without a row, and a corrupt store. Each is a logged error, the player lands on a
// working screen, and nothing stored is lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/energy/energy_manager.h"
#include "game/manager/store_manager.h"
#include "game/ui/victory_panel.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class ProgressTest : public GameSession {
 protected:
  ProgressTest() {
    // A still clock: no energy recovers between the two runs.
    EnergyManager::SetClock([] { return EnergyManager::Ticks{638700000000000000}; });
  }
  ~ProgressTest() override { EnergyManager::SetClock({}); }

  /// Stores progress as a player who cleared levels 1..n would have it.
  void Cleared(int n, int stars) {
    for (int i = 1; i <= n + 1; ++i) Store().SetInt(std::to_string(i) + "_LevelUnlock", 1);
    for (int i = 1; i <= n; ++i) Store().SetInt(std::to_string(i) + "_LevelStars", stars);
  }
  void WinLevel() {
    DrawBarrier();
    RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 15);
    Run(3);
  }
};

TEST_F(ProgressTest, AKillRightAfterAStoredWinKeepsTheUnlockTheStarsAndTheEnergy) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    StartToStartPanel();
    PlayFirstLevel();
    if (!level()) _exit(3);
    WinLevel();
    if (!Shown("VictoryPanel") || Store().GetInt("2_LevelUnlock", 0) != 1) _exit(4);
    const std::string state =
        std::to_string(Store().GetInt("1_LevelStars", -1)) + " " + std::to_string(energy().GetCurrentStamina());
    if (write(report[1], state.data(), state.size()) != static_cast<ssize_t>(state.size())) _exit(5);
    close(report[1]);
    kill(getpid(), SIGKILL);  // no quit step, no destructor, nothing flushed on the way out
    _exit(6);
  }
  close(report[1]);
  char buffer[64] = {};
  const ssize_t got = read(report[0], buffer, sizeof(buffer) - 1);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_GT(got, 0);
  int stars = -1, energyAtKill = -1;
  std::istringstream(buffer) >> stars >> energyAtKill;
  EXPECT_EQ(stars, 1);

  StartToStartPanel();
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), stars);
  EXPECT_EQ(Store().GetInt("2_LevelUnlock", 0), 1);
  EXPECT_EQ(StoreManager::Instance()->GetNewestLevelIndex(), 1);
  EXPECT_EQ(gm().MapId(), 2) << "the next start plays the next level";
  EXPECT_EQ(energy().GetCurrentStamina(), energyAtKill);
}

TEST_F(ProgressTest, AReplayWonWithFewerStarsKeepsTheBest) {
  Cleared(1, 3);
  StartToStartPanel();
  ASSERT_EQ(gm().MapId(), 2);
  gm().SetMapId(1);
  ui().ShowUIWait("LevelPanel", nullptr, UILayer::Normal);
  RunUntil([this] { return LevelReady(); });
  WinLevel();
  EXPECT_EQ(Store().GetInt("1_LevelStars", -1), 3);
}

TEST_F(ProgressTest, AMissingMapTemplateLeavesAWorkingLevelScreenAndTheProgress) {
  Cleared(2, 2);
  StartToStartPanel();
  ASSERT_EQ(gm().MapId(), 3);  // its row names a template that does not exist
  Press("StartPanel", "Bottom/StartBtn");
  RunUntil([this] { return log.Has(LogLevel::Error, "❌ 实时加载失败"); });
  Run(5);
  EXPECT_TRUE(log.Contains("test_missing"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "level 3 (test_missing): its map template map/test_missing does not load"));
  EXPECT_TRUE(Shown("LevelPanel"));
  EXPECT_EQ(gm().GetLevelObject(), nullptr);
  // The screen works: pause, then home.
  Press("LevelPanel", "Return");
  Run(2);
  Press("PausePanel", "BackMenu_cn");
  Run(2);
  EXPECT_TRUE(Shown("StartPanel"));
  EXPECT_EQ(Store().GetInt("2_LevelStars", -1), 2);
  EXPECT_EQ(StoreManager::Instance()->GetNewestLevelIndex(), 2);
}

TEST_F(ProgressTest, ABrokenMapTemplateOrAnUnknownIdKeepsTheCurrentLevel) {
  StartToStartPanel();
  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  engine::Ref<Level> current(level());
  gm().OnReGame(4);  // a template whose field has the wrong type
  RunUntil([this] { return log.Has(LogLevel::Error, "❌ 实时加载失败"); });
  EXPECT_TRUE(log.Contains("maps/test_broken.json: /children/0/components/0/fields/WaterNeedTotal"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "level 4 (test_broken): its map template map/test_broken does not build"));
  EXPECT_TRUE(current) << "the level on screen stays";
  gm().OnReGame(99);
  Run(3);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Map config 99 not found"));
  EXPECT_TRUE(current);
  // It still plays to a win.
  WinLevel();
  EXPECT_TRUE(Shown("VictoryPanel"));
}

TEST_F(ProgressTest, ACorruptStoreIsMovedAsideAndTheGameStartsFresh) {
  std::filesystem::create_directories(data.Path());
  const std::string garbage(4096, 'x');
  engine::test::WriteBytes(data.Path() / "store.db", garbage);
  StartToStartPanel();
  EXPECT_TRUE(log.Contains("moved it aside"));
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(data.Path())) {
    if (e.path().filename().string().starts_with("store.db.corrupt-"))
      kept = std::filesystem::file_size(e.path()) == garbage.size();
  }
  EXPECT_TRUE(kept) << "the unreadable file is kept aside, not deleted";
  PlayFirstLevel();
  EXPECT_NE(level(), nullptr);
}

}  // namespace
}  // namespace game::test
