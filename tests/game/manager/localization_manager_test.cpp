/*
 * Checks that labels on an instantiated panel take their text from the localization table, and
 * that the chosen language is kept in the store. The fixture writes the tables, waits until they
 * are built and then instantiates the panel, so each test starts with both ready. A test calls
 * Init on the manager, optionally switches language, lets SetAllTextPaths walk the panel and reads
 * the labels back by scene path. The string stored under "LocalizationEnum" links one manager's
 * life to the next.
 */
#include "game/manager/localization_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/test_asset_root.h"
#include "engine/templates/templates.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "game/config/table_config.h"
#include "game/game_fixture.h"
#include "game/manager/store_manager.h"

using engine::LogLevel;

namespace {

constexpr const char* kCatalog = R"({"folders": [
  {"folder": "tables", "extension": ".json", "address": "tables/{stem}", "labels": ["config"], "type": "text"}]})";

// A panel as the UI manager instantiates it: the root carries "(Clone)".
constexpr const char* kPanel = R"J({"name": "PausePanel(Clone)", "children": [
  {"name": "Title", "components": [{"type": "Text", "fields": {"text": "template title"}}, {"type": "LocalizationTag"}]},
  {"name": "Buttons", "children": [
    {"name": "Back", "components": [{"type": "Text", "fields": {"text": "back"}}, {"type": "LocalizationTag"}]},
    {"name": "Back", "components": [{"type": "Text", "fields": {"text": "back 2"}}, {"type": "LocalizationTag"}]},
    {"name": "Only", "components": [{"type": "Text", "fields": {"text": "only en"}}, {"type": "LocalizationTag"}]},
    {"name": "Plain", "components": [{"type": "Text", "fields": {"text": "untouched"}}]}]}]})J";

struct LocalizationTest : game::test::GameFixture {
  LocalizationTest() {
    // Registration comes before the panel is built because its template names Text and
    // LocalizationTag as strings.
    engine::RegisterUiComponents();
    root.Write("tables/tbmap.json", "[]");
    root.Write("tables/demo_tbitem.json", "[]");
    root.Write("tables/tblocalization.json", R"([
      {"btnKey": "PausePanel/Title", "en": "Paused", "cn": "暂停"},
      {"btnKey": "PausePanel/Buttons/Back", "en": "Back", "cn": "返回"},
      {"btnKey": "PausePanel/Buttons/Only", "en": "Only English", "cn": ""}])");
    // The table files are written before the reload, and the reload comes before Init asks for
    // them.
    root.Reload();
    TableConfig& tables = *TableConfig::Instance();
    tables.Init();
    loop.RunUntil([&] { return tables.IsBuilt(); }, 10);
    panel = engine::Templates::InstantiateText(scene, kPanel, "panel.json");
  }
  // The path must exist and its node must carry a Text, as neither is checked. Index 1 means the
  // second child of the node's parent, which suits only the two "Back" siblings that share one
  // path; any other index reads the node Find returned.
  std::string TextAt(const std::string& path, int index = 0) const {
    engine::GameObject* node = scene.Find(path);
    if (index == 1) node = &node->transform().parent()->children()[1]->gameObject();
    return node->GetComponent<engine::Text>()->text();
  }

  // Members are initialised before the constructor body runs, so root can be written to there and
  // the null given to panel does not overwrite the built one.
  engine::test::TestAssetRoot root{kCatalog};
  engine::GameObject* panel = nullptr;
};

}  // namespace

TEST_F(LocalizationTest, WithNoStoredLanguageTheGameSpeaksEnglish) {
  ASSERT_NE(panel, nullptr) << engine::Templates::LastError();
  LocalizationManager& lm = *LocalizationManager::Instance();
  lm.Init();
  EXPECT_EQ(lm.CurrentLanguage(), LocaleEnum::en);
  lm.SetAllTextPaths(&panel->transform());
  EXPECT_EQ(TextAt("PausePanel(Clone)/Title"), "Paused");
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Back"), "Back");
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Back", 1), "Back");  // same path, same text
  // The key is the scene path without "(Clone)": "PausePanel(Clone)/Buttons/Only" looks up
  // "PausePanel/Buttons/Only".
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Only"), "Only English");
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Plain"), "untouched");
  EXPECT_EQ(lm.GetText("nowhere"), "");
}

TEST_F(LocalizationTest, ChineseKeepsTheTemplateTextWhereAnEntryIsEmptyAndTheChoicePersists) {
  LocalizationManager& lm = *LocalizationManager::Instance();
  lm.Init();
  int refreshed = 0;
  // The hook is set after Init, so the count of 1 belongs to the switch alone.
  lm.SetRefreshHook([&] { ++refreshed; });
  lm.SwitchLanguage(LocaleEnum::cn);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(Store().GetString("LocalizationEnum"), "cn");
  lm.SetAllTextPaths(&panel->transform());
  EXPECT_EQ(TextAt("PausePanel(Clone)/Title"), "暂停");
  // The Chinese cell is "", so the label keeps "only en" from the template and does not borrow
  // "Only English" from the table's English column.
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Only"), "only en");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "没有找到key为PausePanel/Buttons/Only的本地化文本"));
  EXPECT_EQ(TextAt("PausePanel(Clone)/Buttons/Plain"), "untouched");

  // The next start reads the stored language.
  scene.DestroyImmediate(&lm.gameObject());
  // The old manager was destroyed at once, so this call makes a new one and its language can only
  // have come from the store.
  LocalizationManager& again = *LocalizationManager::Instance();
  again.Init();
  EXPECT_EQ(again.CurrentLanguage(), LocaleEnum::cn);
  EXPECT_EQ(again.GetText("PausePanel/Buttons/Back"), "返回");
}

TEST_F(LocalizationTest, AnUnknownStoredLanguageFallsBackToEnglish) {
  // The value is stored before Init, which is the step that reads it.
  Store().SetString("LocalizationEnum", "fr");
  LocalizationManager& lm = *LocalizationManager::Instance();
  lm.Init();
  EXPECT_EQ(lm.CurrentLanguage(), LocaleEnum::en);
  EXPECT_TRUE(log.Contains("stored language \"fr\" is unknown"));
}
