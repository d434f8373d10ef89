/*
 * Runs the table configuration through the real asset loader, from JSON text on disk to typed
 * rows. TableConfigTest writes its own small tables, reloads the asset root, starts TableConfig
 * and turns the loop until the config reports either built tables or an error. The tests then
 * check the rows, the level numbering, the log and the callback that lets start-up go on.
 * ShippedTablesTest sets up no asset root of its own, so it checks the tables that come with the
 * game, also against the localization tags in the panel prefabs.
 */
#include "game/config/table_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_loader.h"
#include "engine/assets/test_asset_root.h"
#include "game/game_fixture.h"

using engine::LogLevel;

namespace {

// {stem} stands for the file name without its extension, so tables/tbmap.json gets the address
// tables/tbmap. The "config" label matters too, because a table that is not found under that label
// is reported as absent.
constexpr const char* kCatalog = R"({"folders": [
  {"folder": "tables", "extension": ".json", "address": "tables/{stem}", "labels": ["config"], "type": "text"}]})";

constexpr const char* kTexts = R"([{"btnKey": "LevelPanel/Title", "en": "Level", "cn": "关卡"}])";
constexpr const char* kItems = R"([{"id": 1, "name": "soap", "desc": "a bar", "count": 2}])";

struct TableConfigTest : game::test::GameFixture {
  engine::test::TestAssetRoot root{kCatalog};

  /// Writes the three tables, loads them through the real loader and waits.
  TableConfig& Load(const std::string& maps, const std::string& texts = kTexts, const std::string& items = kItems) {
    // An empty string leaves the file out altogether, which is a different case from "[]", a table
    // that is there but has no rows.
    if (!maps.empty()) root.Write("tables/tbmap.json", maps);
    root.Write("tables/tblocalization.json", texts);
    root.Write("tables/demo_tbitem.json", items);
    root.Reload();
    TableConfig& config = *TableConfig::Instance();
    // Set before Init, so that a build is counted however soon it finishes.
    config.SetOnTablesBuilt([this] { ++built; });
    config.Init();
    // Waits for either outcome: with IsBuilt alone, a broken table would use up the whole wait
    // before the test could look at its error.
    loop.RunUntil([&] { return config.IsBuilt() || !config.LoadError().empty(); }, 10);
    return config;
  }
  // Counts the runs of the tables-built callback. It is not reset by Load, so a test that loads
  // more than once must set it back to 0 itself.
  int built = 0;
};

}  // namespace

TEST_F(TableConfigTest, TablesAreBuiltInFileOrderAndStartUpGoesOn) {
  // The rows are out of id order on purpose, one has a key that the row type does not know, and
  // one has a fractional id. None of this may stop the build.
  TableConfig& config = Load(R"([
    {"Id": 2, "Prefab": "level2", "HintLineData": "hint2", "extra": true},
    {"Id": 1, "Prefab": "level1", "HintLineData": "hint1"},
    {"Id": 3.9, "Prefab": "level3", "HintLineData": "hint3"}])");
  ASSERT_TRUE(config.IsBuilt()) << config.LoadError();
  EXPECT_EQ(built, 1);
  const cfg::TbMap& maps = config.Tables()->TbMap();
  ASSERT_EQ(maps.DataList().size(), 3u);
  EXPECT_EQ(maps.DataList()[0]->Id, 2);  // file order, not id order
  EXPECT_EQ(maps.DataList()[2]->Id, 3);  // truncated toward zero
  EXPECT_EQ(maps.Get(1).Prefab, "level1");
  EXPECT_EQ(maps[2].HintLineData, "hint2");
  // An id that is not in the table has two answers: GetOrDefault gives nullptr, while Get throws.
  EXPECT_EQ(maps.GetOrDefault(4), nullptr);
  EXPECT_THROW(maps.Get(4), std::out_of_range);
  EXPECT_EQ(config.MapCount(), 3u);
  EXPECT_EQ(config.FindMap(3)->Prefab, "level3");
  // The text uses the key names of the JSON and puts a comma after the last field as well.
  EXPECT_EQ(maps.Get(1).ToString(), "{ Id:1,Prefab:level1,HintLineData:hint1,}");
  EXPECT_EQ(maps.Get(1).GetTypeId(), 77116);

  const cfg::Localization& text = config.Tables()->TbLocalization().Get("LevelPanel/Title");
  EXPECT_EQ(text.Cn, "关卡");
  EXPECT_EQ(text.ToString(), "{ btnKey:LevelPanel/Title,en:Level,cn:关卡,}");
  EXPECT_EQ(config.Tables()->Tbitem().Get(1).ToString(), "{ id:1,name:soap,desc:a bar,count:2,}");
}

// Levels still being made leave gaps in the ids: every row stays playable, numbered 1..N
// in id order, and the gap is logged.
TEST_F(TableConfigTest, ALevelTableWithGapsNumbersItsRowsInIdOrder) {
  // Sorted, the ids are 1, 2, 7, 8, so level 3 is the row with id 7 and level 4 the row with id 8.
  // The file order 1, 8, 2, 7 plays no part in the numbering.
  TableConfig& config = Load(R"([
    {"Id": 1, "Prefab": "level1", "HintLineData": "level1"},
    {"Id": 8, "Prefab": "level8", "HintLineData": "level8"},
    {"Id": 2, "Prefab": "level2", "HintLineData": "level2"},
    {"Id": 7, "Prefab": "level7", "HintLineData": "level7"}])");
  ASSERT_TRUE(config.IsBuilt()) << config.LoadError();
  EXPECT_EQ(config.MapCount(), 4u);
  const char* order[] = {"level1", "level2", "level7", "level8"};
  for (int32_t n = 1; n <= 4; ++n) {
    ASSERT_NE(config.FindMap(n), nullptr) << n;
    EXPECT_EQ(config.FindMap(n)->Prefab, order[n - 1]);
  }
  // 7 is an id in this table but no level number, so FindMap must not fall back to looking up ids.
  // 0 and 5 are the values just outside the range 1 to 4.
  for (int32_t n : {0, 5, 7, -1}) EXPECT_EQ(config.FindMap(n), nullptr) << n;
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "TableConfig: the level ids of tbmap do not run 1 to 4; its rows are levels 1 to 4 in id order"));
}

TEST_F(TableConfigTest, AnEmptyLevelTableMeansNoLevels) {
  TableConfig& config = Load("[]");
  ASSERT_TRUE(config.IsBuilt());
  EXPECT_EQ(config.MapCount(), 0u);
  EXPECT_EQ(built, 1);
}

// Each broken table is one error naming the file, the element and the field; the tables
// stay unbuilt and start-up does not go on.
TEST_F(TableConfigTest, BrokenTablesAreLoggedWithFileRowAndFieldAndStopStartUp) {
  struct Case {
    const char* maps;
    const char* texts;
    // Matched as a part of the logged text, so a case may give only the telling end of a message.
    const char* error;
  };
  // Positions in the messages count from 0, so /1/Id is the Id of the second row. The two
  // oversized numbers fail at different stages: 1e400 does not fit a double and the parser refuses
  // the whole text, while 1e12 parses and then fails against the 32-bit limit of 2147483647.
  const Case cases[] = {
      {R"([{"Id": 1, "Prefab": "a", "HintLineData": "a"}, {"Id": "2", "Prefab": "b", "HintLineData": "b"}])", kTexts,
       "tables/tbmap.json: /1/Id: expected a number, got a string"},
      {R"([{"Id": 1, "HintLineData": "a"}])", kTexts, "tables/tbmap.json: /0/Prefab: missing"},
      {R"([{"Id": 1, "Prefab": 5, "HintLineData": "a"}])", kTexts,
       "tables/tbmap.json: /0/Prefab: expected a string, got a number"},
      {R"([{"Id": 1, "Prefab": "a", "HintLineData": "a"}, 7])", kTexts,
       "tables/tbmap.json: /1: expected an object, got a number"},
      {R"([{"Id": 1, "Prefab": "a", "HintLineData": "a"}, {"Id": 1, "Prefab": "b", "HintLineData": "b"}])", kTexts,
       "tables/tbmap.json: /1: repeated key 1"},
      {R"([{"Id": 1, "Prefab": "a", "HintLineData": "a"},])", kTexts, "tables/tbmap.json: not valid JSON"},
      {R"([{"Id": 1e400, "Prefab": "a", "HintLineData": "a"}])", kTexts, "tables/tbmap.json: not valid JSON"},
      {R"({"Id": 1})", kTexts, "tables/tbmap.json: expected a JSON array of records"},
      {R"([{"Id": 1e12, "Prefab": "a", "HintLineData": "a"}])", kTexts, "does not fit a 32-bit integer"},
      {"[]", R"([{"btnKey": "k", "en": "E"}])", "tables/tblocalization.json: /0/cn: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maps);
    // The cases share one fixture, so the log and the counter start afresh each time. The wait in
    // Load also relies on Init dropping the error of the case before, or it would end at once.
    log.Clear();
    built = 0;
    TableConfig& config = Load(c.maps, c.texts);
    EXPECT_FALSE(config.IsBuilt());
    // One bad table withholds them all: in the last case the level table is a valid "[]" and only
    // the localization is broken, yet there are no tables.
    EXPECT_EQ(config.Tables(), nullptr);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.Contains(c.error)) << config.LoadError();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
}

// Nesting past the reader's limit is refused before anything recurses over it.
TEST_F(TableConfigTest, ATableNestedTooDeeplyIsAnErrorNotACrash) {
  TableConfig& config = Load(std::string(100000, '['));
  EXPECT_FALSE(config.IsBuilt());
  EXPECT_TRUE(log.Contains("tables/tbmap.json: not valid JSON")) << config.LoadError();
  EXPECT_EQ(built, 0);
}

TEST_F(TableConfigTest, AMissingTableAssetIsAnError) {
  TableConfig& config = Load("");  // no tbmap.json written
  EXPECT_FALSE(config.IsBuilt());
  EXPECT_TRUE(log.Contains("tbmap: no table asset of this name carries the label \"config\"")) << config.LoadError();
  EXPECT_EQ(built, 0);
}

// The tables that ship with the game load cleanly, and every text of the localization
// table has both languages.
using ShippedTablesTest = game::test::GameFixture;

TEST_F(ShippedTablesTest, LoadCleanlyWithLevelsNumberedFromOneAndBothLanguages) {
  TableConfig& config = *TableConfig::Instance();
  config.Init();
  loop.RunUntil([&] { return config.IsBuilt() || !config.LoadError().empty(); }, 10);
  ASSERT_TRUE(config.IsBuilt()) << config.LoadError();
  const auto& maps = config.Tables()->TbMap().DataList();
  ASSERT_FALSE(maps.empty());
  // Rows in rising id; levels still being made by others may leave gaps for a while,
  // and every level number still finds its own row.
  for (size_t i = 1; i < maps.size(); ++i) EXPECT_LT(maps[i - 1]->Id, maps[i]->Id);
  // Compares pointers, so FindMap has to return the very row that the table holds. File order can
  // stand in for level order here because the loop above has checked that the ids rise.
  for (size_t n = 1; n <= maps.size(); ++n) EXPECT_EQ(config.FindMap(static_cast<int32_t>(n)), maps[n - 1].get()) << n;
  for (const auto& text : config.Tables()->TbLocalization().DataList()) {
    EXPECT_FALSE(text->En.empty()) << text->BtnKey;
    EXPECT_FALSE(text->Cn.empty()) << text->BtnKey;
  }
}

// Every text widget that a shipped panel marks for localization has its row, in both
// languages: a panel would otherwise keep its template text in one of them.
TEST_F(ShippedTablesTest, EveryTaggedTextOfEveryShippedPanelHasARow) {
  TableConfig& config = *TableConfig::Instance();
  config.Init();
  loop.RunUntil([&] { return config.IsBuilt() || !config.LoadError().empty(); }, 10);
  ASSERT_TRUE(config.IsBuilt()) << config.LoadError();
  const auto& texts = config.Tables()->TbLocalization();
  // A std::function, because the lambda calls itself by name. The path joins object names from the
  // prefab root down, as in "LevelPanel/Title", and that is the key of the localization row.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                            const std::string& path) {
    bool text = false, tagged = false;
    for (const auto& c : node.value("components", nlohmann::json::array())) {
      // Gathered over all components first, since the text and its tag may come in either order
      // but must sit on the same object.
      text |= c.value("type", "") == "Text";
      tagged |= c.value("type", "") == "LocalizationTag";
    }
    if (text && tagged) {
      const cfg::Localization* row = texts.GetOrDefault(path);
      // A failed ASSERT returns from this call of walk only: the children of this object are
      // skipped, while its siblings and the other panels are still checked.
      ASSERT_NE(row, nullptr) << path;
      EXPECT_FALSE(row->En.empty()) << path;
      EXPECT_FALSE(row->Cn.empty()) << path;
    }
    for (const auto& child : node.value("children", nlohmann::json::array()))
      walk(child, path + "/" + child.value("name", "GameObject"));
  };
  engine::AssetLoader& loader = engine::AssetLoader::Instance();
  for (const auto& entry : loader.catalog().entries()) {
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    if (entry.address.rfind("Assets/Prefabs/UI/", 0) != 0) continue;
    std::string error;
    auto asset = loader.LoadNow(entry.address, error);
    ASSERT_TRUE(asset) << error;
    walk(asset->json, asset->json.value("name", "GameObject"));
  }
}
