// The start screen and the level directory over the real game: the energy counter and
// its countdown, the unlimited tier, the first-start privacy notice, the directory's
// items (one per level, locks, stars, refresh on unlock), playing from the directory,
// the unlock video, and the start button's breathing.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/manager/store_manager.h"
#include "game/ui/button_breath_move.h"
#include "game/ui/infinite_scroll_item.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/level_dic_panel.h"
#include "game/ui/start_panel.h"
#include "game/ui/unlock_panel.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class StartAndDirectoryTest : public GameSession {
 protected:
  StartPanel* start() { return Panel<StartPanel>("StartPanel"); }
  LevelDicPanel* directory() { return Panel<LevelDicPanel>("LevelDicPanel"); }
  InfiniteScrollItem* Item(int level) {
    auto& items = directory()->scrollView()->allItems;
    return level >= 1 && level <= static_cast<int>(items.size()) ? items[level - 1].Get() : nullptr;
  }
  bool Locked(int level) { return Item(level)->levelLockedShow->activeSelf(); }
  int StarsShown(int level) {
    InfiniteScrollItem* i = Item(level);
    return int(i->levelStar1->activeSelf()) + int(i->levelStar2->activeSelf()) + int(i->levelStar3->activeSelf());
  }
  void OpenDirectory() {
    Press("StartPanel", "Right/Level_cn");
    RunUntil([this] {
      return Shown("LevelDicPanel") && directory()->scrollView() && !directory()->scrollView()->allItems.empty();
    });
  }
};

TEST_F(StartAndDirectoryTest, TheCounterShowsEnergyCountdownAndTheUnlimitedTier) {
  StartToStartPanel();
  struct Case {
    int stamina;
    bool unlimited;
    std::string count;
    bool countdownEmpty;
  };
  const Case cases[] = {
      {100, false, "100", true}, {99, false, "99", false}, {3, false, "3", false}, {40, true, "∞", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamina);
    energy().SetStamina(c.stamina);
    if (c.unlimited)
      while (energy().GetCurrentVipLevel() < 3) energy().IncreaseVipLevel();
    RunSeconds(1.2f);
    start()->CheckInfiniteEnergyStatus();
    start()->OnShow();
    EXPECT_EQ(start()->energyText()->text(), c.count);
    const std::string countdown = start()->countdownText()->text();
    EXPECT_EQ(countdown.empty(), c.countdownEmpty) << countdown;
    if (!c.countdownEmpty) {
      ASSERT_EQ(countdown.size(), 5u);
      EXPECT_EQ(countdown[2], ':');
    }
    EXPECT_EQ(start()->countdownRunning(), !c.unlimited);
  }
  // Energy updates keep "∞" while unlimited.
  RunSeconds(2.0f);
  EXPECT_EQ(start()->energyText()->text(), "∞");
}

TEST_F(StartAndDirectoryTest, TheCountdownIsWrittenAsMinutesAndSeconds) {
  StartToStartPanel();
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case c : {Case{-1.0f, ""}, Case{0.0f, "00:00"}, Case{42.7f, "00:42"}, Case{59.99f, "00:59"},
                       Case{61.0f, "01:01"}, Case{3599.0f, "59:59"}}) {
    start()->UpdateCountdownDisplay(c.seconds);
    EXPECT_EQ(start()->countdownText()->text(), c.text) << c.seconds;
  }
}

TEST_F(StartAndDirectoryTest, ThePrivacyNoticeAppearsOnTheFirstStartOnly) {
  StartToStartPanel();
  Run(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "显示隐私政策面板。"));
  EXPECT_FALSE(log.Has(LogLevel::Info, "用户已查看隐私政策，无需再次显示。"));
  Stop();
  StartToStartPanel();
  Run(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "用户已查看隐私政策，无需再次显示。"));
}

TEST_F(StartAndDirectoryTest, TheDirectoryHoldsOneItemPerLevelWithLocksAndStars) {
  StartToStartPanel();
  StoreManager& store = *StoreManager::Instance();
  store.UnlockLevel(1);
  store.SetLevelStars(1, 2);
  store.UnlockLevel(2);  // unlocked, no stars stored
  OpenDirectory();
  EXPECT_FALSE(Shown("StartPanel"));
  const int levels = gm().AllMapNum();
  ASSERT_GT(levels, 2);
  ASSERT_EQ(static_cast<int>(directory()->scrollView()->allItems.size()), levels);
  for (int i = 1; i <= levels; ++i) {
    EXPECT_EQ(Item(i)->gameObject().name(), "item-" + std::to_string(i));
    EXPECT_EQ(Item(i)->levelName_Text->text(), std::to_string(i));
  }
  EXPECT_FALSE(Locked(1));
  EXPECT_EQ(StarsShown(1), 2);
  EXPECT_FALSE(Locked(2));
  EXPECT_EQ(StarsShown(2), 0) << "no stars stored: the template's stars stay";
  EXPECT_TRUE(Locked(3));

  // Stars earned elsewhere show on the next show; the list is not rebuilt.
  InfiniteScrollItem* first = Item(1);
  store.SetLevelStars(2, 3);
  Press("LevelDicPanel", "Return");
  RunUntil([this] { return Shown("StartPanel"); });
  EXPECT_FALSE(Shown("LevelDicPanel"));
  OpenDirectory();
  EXPECT_EQ(Item(1), first);
  EXPECT_EQ(StarsShown(2), 3);
}

TEST_F(StartAndDirectoryTest, TheUnlockVideoUnlocksThatLevelOnlyAndItsLockGoesAtOnce) {
  StartToStartPanel();
  StoreManager::Instance()->UnlockLevel(1);
  OpenDirectory();
  const int last = gm().AllMapNum();
  ASSERT_TRUE(Locked(last));
  Item(last)->PlayGame();
  RunUntil([this] { return Shown("UnlockPanel"); });
  Run(2);
  EXPECT_EQ(Panel<UnlockPanel>("UnlockPanel")->mapIndex(), last);
  Press("UnlockPanel", "GiveUp");
  Run(1);
  EXPECT_FALSE(Shown("UnlockPanel"));
  EXPECT_TRUE(Locked(last));

  Item(last)->PlayGame();
  RunUntil([this] { return Shown("UnlockPanel"); });
  Press("UnlockPanel", "Unlock");  // the closed-mode video succeeds at once
  Run(1);
  EXPECT_FALSE(Shown("UnlockPanel"));
  EXPECT_FALSE(Locked(last));
  EXPECT_TRUE(StoreManager::Instance()->GetLevelUnlockStatue(last));
  for (int i = 2; i < last; ++i) EXPECT_TRUE(Locked(i)) << i;
}

TEST_F(StartAndDirectoryTest, AnUnlockedLevelStartsFromTheDirectoryWithFiveEnergy) {
  StartToStartPanel();
  StoreManager::Instance()->UnlockLevel(1);
  StoreManager::Instance()->UnlockLevel(2);
  OpenDirectory();
  energy().SetStamina(5);
  Item(2)->PlayGame();
  RunUntil([this] { return Shown("LevelPanel") && LevelReady(); });
  EXPECT_EQ(gm().MapId(), 2);
  EXPECT_FALSE(Shown("LevelDicPanel"));
  EXPECT_EQ(energy().GetCurrentStamina(), 0);
}

TEST_F(StartAndDirectoryTest, TheStartButtonBreathesAndComesBackToItsSize) {
  StartToStartPanel();
  ButtonBreathMove* breath = start()->breath();
  ASSERT_NE(breath, nullptr);
  EXPECT_TRUE(breath->isBreathing());
  RunSeconds(0.3f);
  engine::Transform& button = breath->gameObject().transform();
  EXPECT_GT(button.localScale().x, 1.0f);
  breath->StopBreathing();
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
  breath->StartBreathing(false, 2);
  RunSeconds(0.5f);
  EXPECT_TRUE(breath->isBreathing());
  RunSeconds(2 * (2 * breath->duration + breath->timeTransform + breath->timeInterval));
  EXPECT_FALSE(breath->isBreathing());
  EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
}

}  // namespace
}  // namespace game::test
