// A player's first session through the real start-up with presses on the real buttons:
// the privacy notice, the start screen, the directory, level 1 won, the next level,
// home, settings (Chinese, music off), quit; then a second start keeps the language,
// the music setting, the stars and the unlocks.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/manager/audio_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/store_manager.h"
#include "game/ui/infinite_scroll_item.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/level_dic_panel.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class FirstSessionTest : public GameSession {
 protected:
  InfiniteScrollItem* Item(int level) {
    auto* dic = Panel<LevelDicPanel>("LevelDicPanel");
    return dic ? dic->scrollView()->allItems[static_cast<size_t>(level - 1)].Get() : nullptr;
  }
  void OpenDirectory() {
    Press("StartPanel", "Right/Level_cn");
    RunUntil([this] {
      auto* dic = Panel<LevelDicPanel>("LevelDicPanel");
      return Shown("LevelDicPanel") && dic->scrollView() && !dic->scrollView()->allItems.empty();
    });
  }
  void PressItem(int level) {
    engine::Button* button = Item(level)->startButton.Get();
    ASSERT_NE(button, nullptr);
    button->Press();
  }
};

TEST_F(FirstSessionTest, FromTheFirstStartThroughALevelAndBackAgain) {
  StartToStartPanel();
  Run(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "显示隐私政策面板。"));
  EXPECT_EQ(Panel<UIBase>("StartPanel")
                ->transform()
                .Find("Bottom/StartBtn/Text")
                ->gameObject()
                .GetComponent<engine::Text>()
                ->text(),
            "Play");

  // The directory: level 1 is open to a new player, the others are locked.
  OpenDirectory();
  EXPECT_FALSE(Item(1)->levelLockedShow->activeSelf());
  EXPECT_TRUE(Item(2)->levelLockedShow->activeSelf());
  PressItem(1);
  RunUntil([this] { return Shown("LevelPanel") && LevelReady(); });
  EXPECT_EQ(gm().MapId(), 1);

  // Win: the barrier lets the water reach the character.
  DrawBarrier();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 20);
  RunSeconds(1.0f);
  Press("VictoryPanel", "Next");
  RunUntil([this] { return LevelReady() && gm().MapId() == 2; }, 45 * 3);
  Press("LevelPanel", "Return");
  RunUntil([this] { return Shown("PausePanel"); }, 10);
  Press("PausePanel", "BackMenu_cn");
  RunUntil([this] { return Shown("StartPanel"); }, 45 * 3);

  // Settings: Chinese, music off.
  Press("StartPanel", "Left/Setting_cn");
  RunUntil([this] { return Shown("SettingPanel"); }, 45 * 3);
  Press("SettingPanel", "LanguageRow/Button");
  auto* music = Panel<UIBase>("SettingPanel")->transform().Find("MusicRow/Toggle");
  ASSERT_NE(music, nullptr);
  music->gameObject().GetComponent<engine::Toggle>()->SetIsOn(false);
  Press("SettingPanel", "Back");
  Run(2);
  const int stars = StoreManager::Instance()->GetLevelStars(1);
  EXPECT_GE(stars, 1);
  Stop();  // quit

  StartToStartPanel();
  Run(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "用户已查看隐私政策，无需再次显示。"));
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), LocaleEnum::cn);
  EXPECT_EQ(Panel<UIBase>("StartPanel")
                ->transform()
                .Find("Bottom/StartBtn/Text")
                ->gameObject()
                .GetComponent<engine::Text>()
                ->text(),
            "开始");
  EXPECT_TRUE(AudioManager::Instance()->IsBGMMute());
  OpenDirectory();
  EXPECT_EQ(Item(1)->levelStars(), stars);
  EXPECT_FALSE(Item(2)->levelLockedShow->activeSelf()) << "level 2 stays unlocked";
  EXPECT_TRUE(Item(3)->levelLockedShow->activeSelf());
}

}  // namespace
}  // namespace game::test
