// The panels as the player sees them, in English and in Chinese: each screen is
// rendered headless, checked for its language's texts, and written as a PNG when
// BATHLINE_PICTURES names a folder (so the art can be looked at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/manager/audio_manager.h"
#include "game/character/player.h"
#include "game/manager/localization_manager.h"
#include "game/manager/store_manager.h"
#include "game/ui/level_panel.h"
#include "tests/game/flow/game_session.h"

namespace game::test {
namespace {

class PanelPicturesTest : public GameSession, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string Text(const std::string& panel, const std::string& path) {
    UIBase* p = Panel<UIBase>(panel);
    engine::Transform* t = p ? p->transform().Find(path) : nullptr;
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "";
  }
  /// How many pixels differ between two pictures of the same size.
  static int Diff(const engine::Image& a, const engine::Image& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.pixels.size() && i + 2 < b.pixels.size(); i += 3) {
      if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) ++n;
    }
    return n;
  }
};

TEST_P(PanelPicturesTest, EveryScreenInItsLanguage) {
  const std::string lang = GetParam();
  const bool cn = lang == "cn";
  Store().SetString(StoreManager::LocalizationEnum, lang);
  // Full size when the pictures are kept, a quarter otherwise (the checks hold at both).
  const bool keep = std::getenv("BATHLINE_PICTURES") != nullptr;
  screenWidth = keep ? 540 : 270;
  screenHeight = keep ? 960 : 480;
  StartToStartPanel();
  Run(10);
  SavePicture("start_" + lang);
  EXPECT_EQ(Text("StartPanel", "Bottom/StartBtn/Text"), cn ? "开始" : "Play");

  Press("StartPanel", "Left/Setting_cn");
  RunUntil([this] { return Shown("SettingPanel"); }, 10);
  Run(20);
  SavePicture("settings_" + lang);
  EXPECT_EQ(Text("SettingPanel", "VibrationRow/Label"), cn ? "振动" : "Vibration");
  // The switches act on the audio manager; the off look shows while off.
  auto* vibration = Panel<UIBase>("SettingPanel")->transform().Find("VibrationRow/Toggle");
  ASSERT_NE(vibration, nullptr);
  vibration->gameObject().GetComponent<engine::Toggle>()->SetIsOn(false);
  EXPECT_TRUE(AudioManager::Instance()->IsVibrationMuted());
  EXPECT_TRUE(vibration->Find("Off")->gameObject().activeSelf());
  vibration->gameObject().GetComponent<engine::Toggle>()->SetIsOn(true);
  EXPECT_FALSE(AudioManager::Instance()->IsVibrationMuted());
  // The language button switches the shown panels at once and stores the choice.
  Press("SettingPanel", "LanguageRow/Button");
  EXPECT_EQ(Text("SettingPanel", "Back/Text"), cn ? "Done" : "完成");
  EXPECT_EQ(Store().GetString(StoreManager::LocalizationEnum), cn ? "en" : "cn");
  Press("SettingPanel", "LanguageRow/Button");
  EXPECT_EQ(Text("SettingPanel", "Back/Text"), cn ? "完成" : "Done");
  Press("SettingPanel", "Back");
  Run(2);

  PlayFirstLevel();
  ASSERT_NE(level(), nullptr);
  Run(5);
  const engine::Image levelShot = Picture();
  SavePicture("level_" + lang);
  EXPECT_EQ(Text("LevelPanel", "Title_cn/Text"), cn ? "第 1 关" : "Level 1");
  EXPECT_EQ(Text("LevelPanel", "PassRoot/Text_cn"),
            cn ? "当前<color=#FF0101>97%</color>玩家已通关" : "<color=#FF0101>97%</color> of players passed");

  Press("LevelPanel", "Return");
  RunUntil([this] { return Shown("PausePanel"); }, 10);
  const engine::Image pauseShot = Picture();
  SavePicture("pause_" + lang);
  EXPECT_GT(Diff(levelShot, pauseShot), screenWidth * screenHeight / 4) << "the pause panel covers the level";
  EXPECT_EQ(Text("PausePanel", "Resume/Text"), cn ? "继续" : "Resume");
  Press("PausePanel", "Resume");
  Run(2);

  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil([this] { return Shown("TipsPanel"); }, 10);
  Run(5);
  SavePicture("tips_" + lang);
  Press("TipsPanel", "Sure");
  Run(2);

  DrawBarrier();
  RunUntil([this] { return level() && level()->countdownRunning(); }, 45 * 10);
  RunSeconds(2.2f);
  SavePicture("countdown_" + lang);
  for (auto& p : level()->players) p->isBathFinished = true;
  level()->FinishEarly();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 3);
  RunSeconds(2.5f);
  SavePicture("victory_" + lang);
  EXPECT_EQ(Text("VictoryPanel", "Next/Text"), cn ? "下一关" : "Next");
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelPicturesTest, ::testing::Values("en", "cn"));

}  // namespace
}  // namespace game::test
