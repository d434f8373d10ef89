/*
 * Checks how typed lookups read the layer's configuration, how a node is placed by margins, and
 * that cipher settings stay out of the log. The lookup tests assign the static configJsonData
 * directly instead of launching, so each one starts from known values. A lookup reads whatever
 * that object holds at the time of the call, gives the caller's default when the key is missing or
 * the value unusable, and logs what happened.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

using engine::LogLevel;

class ZorvConfigLookupTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // Numbers and booleans appear both in native form and as text (30 and "42", 2.5 and "1.25",
    // true and "true"), since lookups must accept either.
    ZorvUtils::configJsonData = nlohmann::ordered_json::parse(R"({
      "n": 30, "ns": "42", "f": 2.5, "fs": "1.25", "t": true, "ts": "true", "tc": "True", "no": "false",
      "yes": "yes", "word": "abc", "arr": [1, 2], "obj": {"a": 1}})");
  }
};

TEST_F(ZorvConfigLookupTest, TypedLookupsReadNumbersAndTextsAndFallBackToDefaults) {
  EXPECT_EQ(ZorvUtils::getConfigIntValue("n", 0), 30);
  EXPECT_EQ(ZorvUtils::getConfigIntValue("ns", 0), 42) << "numbers given as text parse too";
  EXPECT_EQ(ZorvUtils::getConfigIntValue("missing", -1), -1);
  EXPECT_TRUE(Logged("配置中没有missing参数！"));
  EXPECT_FLOAT_EQ(ZorvUtils::getConfigFloatValue("f", 0), 2.5f);
  EXPECT_FLOAT_EQ(ZorvUtils::getConfigFloatValue("fs", 0), 1.25f);
  EXPECT_EQ(ZorvUtils::getConfigStrValue("word", "d"), "abc");
  EXPECT_TRUE(Logged("服务器包含字段: word，返回值: abc"));
  EXPECT_EQ(ZorvUtils::getConfigStrValue("missing", "d"), "d");
  EXPECT_TRUE(Logged("服务器不包含字段: missing，返回本地默认值: d"));
  EXPECT_EQ(ZorvUtils::getConfigJsonArryValue("arr"), nlohmann::ordered_json::parse("[1,2]"));
  // A missing array comes back as null and not as an empty array, so callers have to tell the two
  // apart.
  EXPECT_TRUE(ZorvUtils::getConfigJsonArryValue("missing").is_null());
  EXPECT_TRUE(ZorvUtils::checkConfigHashKey("obj"));
  EXPECT_FALSE(ZorvUtils::checkConfigHashKey("nothing"));
}

TEST_F(ZorvConfigLookupTest, BooleansAcceptJsonTrueAndTheTextsInAnyCase) {
  const struct {
    const char* key;
    bool expected;
  } cases[] = {{"t", true}, {"ts", true}, {"tc", true}, {"no", false}};
  // The default passed in is the opposite of the expected value, so a lookup that merely fell back
  // to it would fail: "no" must give false although true is offered.
  for (const auto& c : cases) EXPECT_EQ(ZorvUtils::getConfigBooleanValue(c.key, !c.expected), c.expected) << c.key;
  // The log writes the boolean with a capital letter, although the JSON holds true.
  EXPECT_TRUE(Logged("服务器包含字段: t，返回值: True"));
}

// A malformed server value is logged as an error and the default stands: a bad remote
// configuration must not stop the game.
TEST_F(ZorvConfigLookupTest, MalformedValuesAreLoggedErrorsAndGiveTheDefault) {
  log_.Clear();
  // Asked with both defaults, because a single call could not tell a returned default from a
  // parsed value.
  EXPECT_TRUE(ZorvUtils::getConfigBooleanValue("yes", true));
  EXPECT_FALSE(ZorvUtils::getConfigBooleanValue("yes", false));
  EXPECT_EQ(ZorvUtils::getConfigIntValue("word", 5), 5);
  EXPECT_EQ(ZorvUtils::getConfigIntValue("f", 5), 5) << "2.5 is not an integer";
  EXPECT_FLOAT_EQ(ZorvUtils::getConfigFloatValue("word", 1.5f), 1.5f);
  // Five bad lookups since the log was cleared, one error each.
  EXPECT_EQ(log_.Count(LogLevel::Error), 5u);
}

TEST_F(ZorvConfigLookupTest, ALoginAnswerReplacesTheLocalValues) {
  EXPECT_EQ(ZorvUtils::getConfigIntValue("n", 0), 30);
  ZorvUtils::configJsonData = nlohmann::ordered_json::parse(R"({"n": 5})");
  EXPECT_EQ(ZorvUtils::getConfigIntValue("n", 0), 5);
  // The new object replaces the old one and is not merged into it, so "word" is gone and the
  // default returns.
  EXPECT_EQ(ZorvUtils::getConfigStrValue("word", "d"), "d");
}

TEST_F(ZorvConfigLookupTest, TheLoggedConfigurationLeavesTheCipherSettingsOut) {
  for (ZorvPlatform platform : {ZorvPlatform::Editor, ZorvPlatform::Android}) {
    // The layer's state is static, so it is reset before each launch to let the second platform
    // start afresh.
    ResetLayer();
    PlatUtils::SetPlatform(platform);
    ZorvUtils::LaunchAdCompent();
    // Asks for the section by name, a lookup that would log its contents if it were still part of
    // the configuration.
    ZorvUtils::getConfigJsonArryValue("settings");
    for (const auto& l : log_.Lines()) {
      EXPECT_EQ(l.text.find("pwemrkta"), std::string::npos) << l.text;
      EXPECT_EQ(l.text.find("Tb7Mf2Yk"), std::string::npos) << l.text;
      EXPECT_EQ(l.text.find("Xp3LqTz8"), std::string::npos) << l.text;
    }
    EXPECT_EQ(ZorvSettings::aesPassword, "pwemrkta50918273") << "read from the configuration";
    // The section is removed from the searchable configuration once its values have been read into
    // ZorvSettings, where they remain available.
    EXPECT_FALSE(ZorvUtils::checkConfigHashKey("settings"));
    // Removes the object that carries the layer at once, so that the next pass does not find it in
    // the scene.
    scene_->DestroyImmediate(scene_->Find("ZorvUtilsPar_Instance"));
  }
}

// A margin of -1 means not set, while 0 is a real margin. Positions are offsets from the parent's
// centre with y pointing up. For a 600 by 1000 parent and a 100 by 200 node, bottom 20 gives -500
// + 100 + 20 = -380, left 10 gives -300 + 50 + 10 = -240, and right 30 gives 300 - 50 - 30 = 220.
TEST_F(ZorvConfigLookupTest, SetNodeTransformPlacesByMarginsTopWinning) {
  engine::GameObject* parent = scene_->CreateGameObject("Parent");
  engine::RectTransform::GetOrAdd(*parent).SetSizeDelta({600, 1000});
  engine::GameObject* w = scene_->CreateGameObject("W");
  engine::RectTransform::GetOrAdd(*w).SetSizeDelta({100, 200});
  const struct {
    float left, top, right, bottom, x, y;
  } cases[] = {
      {-1, 0, -1, -1, 0, 400},    // top 0: centre at H/2 - hh
      {-1, 0, -1, 50, 0, 400},    // top wins over bottom
      {-1, -1, -1, 20, 0, -380},  // bottom
      {10, -1, 30, -1, -240, 0},  // left wins over right
      {-1, -1, 30, -1, 220, 0},   // right
      {-1, -1, -1, -1, 0, 0},     // nothing set
  };
  for (const auto& c : cases) {
    // The same node is reused, so each case must also undo the one before: the last has no margins
    // and has to bring x back from 220 to 0.
    ZorvUtils::setNodeTransform(w, ZorvAdParame(&parent->transform(), c.left, c.top, c.right, c.bottom));
    EXPECT_FLOAT_EQ(w->transform().localPosition().x, c.x);
    EXPECT_FLOAT_EQ(w->transform().localPosition().y, c.y);
  }
  EXPECT_EQ(w->transform().parent(), &parent->transform());
}

}  // namespace
}  // namespace sdk_test
