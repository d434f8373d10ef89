// The start screen and the level directory over the real game: the energy counter and
// its countdown, the unlimited tier, the first-start privacy notice, the directory's
// items (one per level, locks, stars, refresh on unlock), playing from the directory,
// the unlock video, and the start button's breathing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/manager/store_manager.h"
#include "game/ui/button_breath_move.h"
#include "game/ui/infinite_scroll_item.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/level_dic_panel.h"
#include "game/ui/load_panel.h"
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

// The loading screen's dots: each fades in over a second and stays a second, in turn;
// then they fade out in turn, and after a 0.3 s pause the row starts over. The bar is
// held open (totalSeconds) to watch a whole round.
TEST_F(StartAndDirectoryTest, TheLoadingDotsFadeInAndOutInTurnAndStartOver) {
  Start();
  RunUntil([this] { return Panel<LoadPanel>("LoadingPanel") != nullptr; }, 45);
  auto* load = Panel<LoadPanel>("LoadingPanel");
  ASSERT_NE(load, nullptr);
  load->totalSeconds = 60.0f;
  ASSERT_EQ(load->moveSpots.size(), 3u);
  auto alpha = [load](int dot) {
    return load->moveSpots[static_cast<size_t>(dot)]->GetComponent<engine::RawImage>()->fadeAlpha();
  };
  struct Case {
    float at;  // seconds since the panel was made
    float dots[3];
  };
  // Dot i fades in over [2i, 2i+1] and out over [6+i, 7+i]; the next round at 9.3 s.
  const Case cases[] = {
      {0.5f, {0.5f, 0.0f, 0.0f}}, {1.5f, {1.0f, 0.0f, 0.0f}}, {2.5f, {1.0f, 0.5f, 0.0f}},  {4.5f, {1.0f, 1.0f, 0.5f}},
      {6.5f, {0.5f, 1.0f, 1.0f}}, {8.5f, {0.0f, 0.0f, 0.5f}}, {9.15f, {0.0f, 0.0f, 0.0f}}, {9.8f, {0.5f, 0.0f, 0.0f}},
  };
  float now = 0.0f;
  for (const Case& c : cases) {
    RunSeconds(c.at - now);
    now = c.at;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(alpha(i), c.dots[i], 0.06f) << "dot " << i + 1 << " at " << c.at << " s";
  }
  EXPECT_FALSE(Shown("StartPanel")) << "still loading";
}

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

// A long table: every level gets its item, in order; the last ones lie below the view
// until a drag of the real pointer scrolls them up, and a tap there reaches the item.
TEST_F(StartAndDirectoryTest, AHundredAndFiftyLevelsAreListedAndScrolledToByDragging) {
  std::string table = "[";
  for (int id = 1; id <= 150; ++id)
    table += (id > 1 ? ",\n" : "") + std::string(R"({"Id": )") + std::to_string(id) +
             R"(, "Prefab": "test_level", "HintLineData": "test_level"})";
  assets.Write("tables/tbmap.json", table + "]");
  screenWidth = 270;
  screenHeight = 480;
  StartToStartPanel();
  OpenDirectory();
  ASSERT_EQ(directory()->scrollView()->allItems.size(), 150u);
  EXPECT_EQ(Item(150)->gameObject().name(), "item-150");
  auto onScreen = [this](int level) {
    std::optional<engine::Vector2> at = Item(level)->gameObject().GetComponent<engine::RectTransform>()->ScreenPoint();
    return at && at->y > 0.0f && at->y < static_cast<float>(screenHeight);
  };
  EXPECT_TRUE(onScreen(1));
  EXPECT_FALSE(onScreen(150));

  // Drags up the middle of the list, a frame per step, until the last item shows.
  for (int drag = 0; drag < 60 && !onScreen(150); ++drag) {
    const engine::Vector2 from{135.0f, 130.0f};
    engine::Input::PushPointerDown(from);
    Run(1);
    for (int step = 1; step <= 6; ++step) {
      engine::Input::PushPointerMove({from.x, from.y + 45.0f * step});
      Run(1);
    }
    engine::Input::PushPointerUp({from.x, from.y + 270.0f});
    Run(2);
  }
  ASSERT_TRUE(onScreen(150)) << "the list scrolls to its end";
  EXPECT_FALSE(onScreen(1));
  Run(45);  // the fling settles

  const engine::Vector2 tap = *Item(150)->gameObject().GetComponent<engine::RectTransform>()->ScreenPoint();
  engine::Input::PushPointerDown(tap);
  Run(1);
  engine::Input::PushPointerUp(tap);
  RunUntil([this] { return Shown("UnlockPanel"); }, 45);
  Run(2);
  EXPECT_EQ(Panel<UnlockPanel>("UnlockPanel")->mapIndex(), 150) << "the tap reached level 150's item";
}

// Play opens the first level after the unbroken run of cleared ones from level 1, and
// the last level once every level is cleared.
TEST_F(StartAndDirectoryTest, PlayOpensTheFirstLevelNotClearedInARowOrTheLast) {
  StartToStartPanel();
  ASSERT_EQ(gm().AllMapNum(), 4);
  struct Case {
    std::vector<int> starsOfLevels;  // stored stars of levels 1..4 (0: not cleared)
    int opens;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 1}, {{2, 0, 0, 0}, 2}, {{3, 1, 0, 0}, 3}, {{1, 0, 3, 3}, 2}, {{3, 3, 3, 3}, 4},
  };
  for (const Case& c : cases) {
    for (int level = 1; level <= 4; ++level) {
      // A cleared level is one that is unlocked and has stars, as a win leaves it.
      if (c.starsOfLevels[level - 1] > 0) StoreManager::Instance()->UnlockLevel(level);
      StoreManager::Instance()->SetLevelStars(level, c.starsOfLevels[level - 1]);
    }
    gm().SetMapId(99);
    start()->OnStartBtnClick();  // the level id is chosen at once; the level loads later
    EXPECT_EQ(gm().MapId(), c.opens) << c.starsOfLevels[0] << c.starsOfLevels[1] << c.starsOfLevels[2]
                                     << c.starsOfLevels[3];
  }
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
