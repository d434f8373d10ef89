// The project's settings files: the shipped ones load (layers and tags, step,
// gravity, iterations, the layer matrix by layer name), and a missing or broken file
// says which file is wrong and falls back to the defaults.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/project_settings.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

// Settings folders are loaded through ProjectSettings::Load, and the tests then read the shared
// state it fills: the current PhysicsSettings, the layer and tag names, and the fixed step held by
// Time. The layers file has to take effect before the physics file's ignore list, which refers to
// layers by name. A load with errors returns false yet still leaves usable values behind. Because
// that state outlives a load, the failure test first fills it with wrong values.
class PhysicsSettingsTest : public engine::testing::EngineTest {
 protected:
  // Names are looked up in the layer table as it is at the time of the call, so the settings
  // passed in must belong to the same load. An unknown name gives -1, so pass only names known to
  // exist.
  static bool Collide(const PhysicsSettings& s, const char* a, const char* b) {
    return s.LayersCollide(Layers::NameToLayer(a), Layers::NameToLayer(b));
  }
};

TEST_F(PhysicsSettingsTest, TheProjectFileLoadsStepGravityIterationsAndTheLayerMatrix) {
  // The capture has to exist before the load to count the errors it logs.
  LogCapture log;
  ASSERT_TRUE(ProjectSettings::Load(ProjectSettings::DefaultFolder()));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  const PhysicsSettings& s = PhysicsSettings::Current();
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(s.gravity, Vector2(0.0f, -9.81f));
  EXPECT_EQ(s.velocityIterations, 8);
  EXPECT_EQ(s.positionIterations, 3);
  EXPECT_EQ(Layers::NameToLayer("WaterBarrier"), 3);
  EXPECT_EQ(Layers::NameToLayer("BanArea"), 8);
  EXPECT_TRUE(Layers::IsTag("Lava"));
  EXPECT_TRUE(Layers::IsTag("Untagged"));
  // A near miss of a real tag, which a prefix match would wrongly accept.
  EXPECT_FALSE(Layers::IsTag("Lava2"));

  struct Pair {
    const char* a;
    const char* b;
    bool collide;
  };
  // Each pair is asked in both orders, since the matrix must be symmetric. A layer can also be set
  // to ignore itself, as BanArea and UI are here.
  for (const Pair& p :
       {Pair{"BanArea", "Default", false}, Pair{"BanArea", "BanArea", false}, Pair{"BanArea", "Water", false},
        Pair{"UI", "Water", false}, Pair{"UI", "UI", false}, Pair{"Water", "Water", true},
        Pair{"Water", "WaterBarrier", true}, Pair{"Player", "Enemy", true}, Pair{"Default", "Enemy", true}}) {
    EXPECT_EQ(Collide(s, p.a, p.b), p.collide) << p.a << " / " << p.b;
    EXPECT_EQ(Collide(s, p.b, p.a), p.collide) << p.b << " / " << p.a;
  }

  // A world made afterwards runs on them.
  Scene scene;
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  // Asks the Box2D world itself, so the value must have travelled past the settings object.
  EXPECT_FLOAT_EQ(world.world().GetGravity().y, -9.81f);
  EXPECT_FALSE(world.LayersCollide(Layers::NameToLayer("BanArea"), Layers::NameToLayer("Default")));
}

TEST_F(PhysicsSettingsTest, EveryFieldIsReadFromTheFile) {
  test::ScratchFolder folder;
  test::WriteBytes(folder / "tags_and_layers.json", R"({"layers": {"9": "Glass"}, "tags": ["Shard"]})");
  // The step, iterations and gravity all differ from the defaults (0.02, 8 and 3, and -9.81
  // downwards), so a field that was skipped would show. Glass exists only in the layers file
  // above, while Water is a built-in name that the file need not repeat.
  test::WriteBytes(folder / "physics.json", R"({"fixedTimestep": 0.01, "velocityIterations": 10,
      "positionIterations": 4, "gravity": [1.5, -5], "queriesHitTriggers": false,
      "queriesStartInColliders": false, "continuousThreshold": 0.25, "ignore": [["Glass", "Water"]]})");
  LogCapture log;
  ASSERT_TRUE(ProjectSettings::Load(folder.Path()));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  const PhysicsSettings& s = PhysicsSettings::Current();
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
  EXPECT_EQ(s.velocityIterations, 10);
  EXPECT_EQ(s.positionIterations, 4);
  EXPECT_EQ(s.gravity, Vector2(1.5f, -5.0f));
  EXPECT_FALSE(s.queriesHitTriggers);
  EXPECT_FALSE(s.queriesStartInColliders);
  EXPECT_FLOAT_EQ(s.continuousThreshold, 0.25f);
  // Compares the whole list, so a tag left from another load would fail too.
  EXPECT_EQ(Layers::Tags(), std::vector<std::string>{"Shard"});
  EXPECT_FALSE(Collide(s, "Glass", "Water"));
  EXPECT_TRUE(Collide(s, "Glass", "Glass"));
  EXPECT_TRUE(Collide(s, "Water", "Default"));
}

// Each row: the files of a settings folder (nullopt: absent), the fragments the
// errors must contain, and what the settings hold afterwards. Before each load the
// current settings are made different from the defaults, so a loader that keeps
// stale values fails.
TEST_F(PhysicsSettingsTest, AMissingOrBrokenFileNamesItselfAndFallsBackToTheDefaults) {
  using Check = std::function<void(const PhysicsSettings&)>;
  const Check allDefaults = [](const PhysicsSettings& s) {
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(s.gravity, Vector2(0.0f, -9.81f));
    EXPECT_EQ(s.velocityIterations, 8);
    EXPECT_EQ(s.positionIterations, 3);
    // The stale settings switch this very pair off, so it collides again only if the matrix was
    // reset as well. Both names are built in, so the check also works when there is no layers
    // file.
    EXPECT_TRUE(s.LayersCollide(Layers::NameToLayer("Water"), Layers::NameToLayer("UI")));
  };
  struct Row {
    const char* name;
    // An empty optional leaves the file unwritten, which is a different case from a file with bad
    // content.
    std::optional<std::string> layers;
    std::optional<std::string> physics;
    std::vector<std::string> errors;  // "{L}" and "{P}" stand for the two files' paths
    Check check;
  };
  const std::string validLayers = R"({"layers": {"8": "BanArea"}})";
  // In the row cut short, the step of 0.01 stands before the break, yet the step must end at 0.02:
  // nothing is taken from a file that does not parse. Where the JSON is valid, faults are handled
  // field by field.
  const std::vector<Row> rows = {
      {"no files", std::nullopt, std::nullopt, {"{L}: missing", "{P}: missing"}, allDefaults},
      {"physics file missing", validLayers, std::nullopt, {"{P}: missing"}, allDefaults},
      {"physics file cut short",
       validLayers,
       R"({"fixedTimestep": 0.01, "gravity": [0, -1)",
       {"{P}: /: not valid JSON"},
       allDefaults},
      {"physics file not an object",
       validLayers,
       "[0.01, 8, 3]",
       {"{P}: /: expected a JSON object, got an array"},
       allDefaults},
      {"wrong types keep their field's default",
       validLayers,
       R"({"fixedTimestep": 0.01, "velocityIterations": "many", "gravity": "down", "positionIterations": 5})",
       {"{P}: /velocityIterations: expected an integer", "{P}: /gravity: expected an array of two numbers"},
       [](const PhysicsSettings& s) {
         // The good fields around the bad ones still count: the step becomes 0.01 and the position
         // iterations 5.
         EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
         EXPECT_EQ(s.velocityIterations, 8);
         EXPECT_EQ(s.positionIterations, 5);
         EXPECT_EQ(s.gravity, Vector2(0.0f, -9.81f));
       }},
      {"out of range",
       validLayers,
       R"({"fixedTimestep": -0.02, "positionIterations": 0, "gravity": [0]})",
       {"{P}: /fixedTimestep: -0.02 is out of range", "{P}: /positionIterations: 0 is out of range",
        "{P}: /gravity: expected"},
       allDefaults},
      {"an unknown layer skips only its pair",
       validLayers,
       R"({"ignore": [["Water", "Lava"], ["Water", "UI"], "BanArea"]})",
       {"{P}: /ignore/0: unknown layer \"Lava\"", "{P}: /ignore/2: a pair of layer names"},
       [](const PhysicsSettings& s) {
         // The second entry of the ignore list applies although the entries before and after it
         // are rejected.
         EXPECT_FALSE(s.LayersCollide(Layers::NameToLayer("Water"), Layers::NameToLayer("UI")));
         EXPECT_TRUE(s.LayersCollide(Layers::NameToLayer("Water"), Layers::NameToLayer("Water")));
       }},
      {"broken layers file leaves its layers unnamed",
       "{\"layers\": ",
       R"({"ignore": [["BanArea", "Water"]]})",
       {"{L}: /: not valid JSON", "{P}: /ignore/0: unknown layer \"BanArea\""},
       [](const PhysicsSettings&) { EXPECT_EQ(Layers::NameToLayer("BanArea"), -1); }},
      {"layer index not a number",
       R"({"layers": {"8x": "BanArea", "40": "Far", "9": 3}})",
       "{}",
       {"{L}: /layers/8x", "{L}: /layers/40", "{L}: /layers/9"},
       [](const PhysicsSettings&) {
         // The key 8x must not be read as 8, and 40 lies beyond what a 32-bit layer mask can hold.
         EXPECT_EQ(Layers::NameToLayer("BanArea"), -1);
         EXPECT_EQ(Layers::NameToLayer("Far"), -1);
       }},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A stale step from an earlier load.
    test::ScratchFolder staleFolder;
    test::WriteBytes(staleFolder / "tags_and_layers.json", "{}");
    // The step lives in Time and not in PhysicsSettings, so it is made stale by a real load. This
    // comes first because a load replaces the current settings, which would undo the stale values
    // set below.
    test::WriteBytes(staleFolder / "physics.json", R"({"fixedTimestep": 0.05})");
    ASSERT_TRUE(ProjectSettings::Load(staleFolder.Path()));
    // Drops names left by the previous row, so that a BanArea found later can only come from this
    // row's file.
    Layers::ResetToBuiltIn();
    PhysicsSettings stale;
    stale.gravity = {3.0f, 3.0f};
    stale.velocityIterations = 1;
    stale.positionIterations = 1;
    stale.SetLayersCollide(Layers::NameToLayer("Water"), Layers::NameToLayer("UI"), false);
    PhysicsSettings::SetCurrent(stale);

    test::ScratchFolder folder;
    const std::string layersPath = (folder / "tags_and_layers.json").string();
    const std::string physicsPath = (folder / "physics.json").string();
    if (row.layers) test::WriteBytes(layersPath, *row.layers);
    if (row.physics) test::WriteBytes(physicsPath, *row.physics);

    // Created after the stale load, so that only this row's errors are counted.
    LogCapture log;
    EXPECT_FALSE(ProjectSettings::Load(folder.Path()));
    // Taken by value because the placeholder is replaced in place; the row itself stays unchanged.
    for (std::string fragment : row.errors) {
      for (auto [token, path] : {std::pair{"{L}", &layersPath}, std::pair{"{P}", &physicsPath}}) {
        // Both tokens are 3 characters long. For example, "{P}: missing" becomes the full path of
        // physics.json followed by ": missing".
        if (auto at = fragment.find(token); at != std::string::npos) fragment.replace(at, 3, *path);
      }
      bool found = false;
      for (const LogLine& line : log.Lines())
        found |= line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos;
      EXPECT_TRUE(found) << "no error containing: " << fragment;
    }
    // The exact count catches follow-on errors that no fragment names: with both files absent
    // there must be two and no more.
    EXPECT_EQ(log.Count(LogLevel::Error), row.errors.size());
    row.check(PhysicsSettings::Current());
  }
}

}  // namespace
}  // namespace engine
