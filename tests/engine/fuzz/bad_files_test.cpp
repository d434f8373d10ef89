// Each bad file that once crashed, hung or loaded silently wrong, replayed through the
// real loader (the fuzz targets): it must end in a logged error (a warning for an
// unknown settings key) that names the file and the JSON path of what was wrong. The
// inputs live in fuzz/regressions/<target>/; the deepest nestings are made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fuzz/fuzz_targets.h"

namespace bathline::fuzz {
namespace {

using engine::LogCapture;
using engine::LogLevel;

std::string Regression(const std::string& target, const std::string& name) {
  std::ifstream in(std::filesystem::path(BATHLINE_FUZZ_DIR) / "regressions" / target / name, std::ios::binary);
  EXPECT_TRUE(in) << target << "/" << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void (*RunnerOf(const std::string& target))(std::string_view) {
  for (const Target& t : EngineTargets()) {
    if (t.name == target) return t.run;
  }
  ADD_FAILURE() << "no target " << target;
  return nullptr;
}

struct Case {
  const char* target;
  const char* file;                    // in fuzz/regressions/<target>/
  std::vector<std::string> fragments;  // all in one logged line
  LogLevel level = LogLevel::Error;
};

// True when one line of the level holds every fragment.
bool Logged(const LogCapture& log, LogLevel level, const std::vector<std::string>& fragments) {
  for (const auto& line : log.Lines()) {
    if (line.level != level) continue;
    bool all = true;
    for (const std::string& f : fragments) all = all && line.text.find(f) != std::string::npos;
    if (all) return true;
  }
  return false;
}

std::string Dump(const LogCapture& log) {
  std::string text;
  for (const auto& line : log.Lines()) text += "  " + line.text.substr(0, 300) + "\n";
  return text;
}

TEST(BadFiles, EachIsALoggedErrorNamingTheFileAndPath) {
  bathline::fuzz::Setup();
  const std::vector<Case> cases = {
      // A number beyond a double aborted every loader that met one.
      {"templates", "number_beyond_double.json", {"fuzz.json: /: ", "number"}},
      {"templates", "number_beyond_double_in_a_field.json", {"fuzz.json: /: ", "number"}},
      {"skeleton", "number_beyond_double.json", {"fuzz.json: /: ", "number"}},
      {"catalogue", "number_beyond_double.json", {"catalog.json: /: ", "number"}},
      {"settings", "number_beyond_double.json", {"physics.json: /: ", "number"}},
      // Sound recipes: mistyped header fields aborted the catalogue; out-of-bounds values
      // divided by zero, never returned or asked for gigabytes.
      {"sound_recipe", "name_not_a_string.json", {"fuzz.json", "/name"}},
      {"sound_recipe", "label_not_a_string.json", {"fuzz.json", "/label"}},
      {"sound_recipe", "loop_shorter_than_a_sample.json", {"fuzz.json", "/duration"}},
      {"sound_recipe", "tempo_1e10.json", {"fuzz.json", "/tempo"}},
      {"sound_recipe", "note_of_1e-7_beats.json", {"fuzz.json", "/tracks/0/notes"}},
      {"sound_recipe", "voice_starting_at_40000_s.json", {"fuzz.json", "/voices/0/start"}},
      {"sound_recipe", "note_length_21474836475.json", {"fuzz.json", "/voices/0/length"}},
      {"sound_recipe", "negative_seed.json", {"fuzz.json", "/seed"}},
      {"sound_recipe", "octave_overflow.json", {"fuzz.json", "/tracks/0/notes"}},
      // Settings: an infinite gravity ended in a Box2D assertion; the rest loaded silently.
      {"settings", "gravity_1e39.json", {"physics.json: /gravity/1: "}},
      {"settings", "fixed_timestep_1e-30.json", {"physics.json: /fixedTimestep: "}},
      {"settings", "misspelled_keys.json", {"physics.json", "fixedTimeStep"}, LogLevel::Warning},
      {"settings", "misspelled_keys.json", {"physics.json", "gravty"}, LogLevel::Warning},
      {"settings", "duplicate_layer_names.json", {"tags_and_layers.json: /layers/9: ", "Water"}},
      {"settings", "layer_4294967296.json", {"tags_and_layers.json: /layers/4294967296: "}},
      // Values that loaded with no error at all.
      {"templates", "layer_4294967296.json", {"fuzz.json: /layer: "}},
      {"templates", "enum_number_77.json", {"fuzz.json: /components/1/fields/constraint: ", "77"}},
      {"templates", "enum_number_1000.json", {"fuzz.json: /components/1/fields/type: ", "1000"}},
      {"templates", "enum_number_minus_5.json", {"fuzz.json: /components/1/fields/alignment: ", "-5"}},
      {"templates", "position_1e300.json", {"fuzz.json: /position/0: "}},
      {"templates", "scale_1e300.json", {"fuzz.json: /scale: "}},
      {"skeleton", "bone_value_1e300.json", {"fuzz.json: /bones/0/x: ", "out of range"}},
      {"skeleton", "bone_scale_1e300.json", {"fuzz.json: /bones/0/scaleX: ", "out of range"}},
      // Nesting beyond the documented limit is refused before anything recurses.
      {"templates", "children_1000_deep.json", {"fuzz.json: /: ", "nested deeper than 256"}},
      {"skeleton", "ik_bone_name_nested_1000_deep.json", {"fuzz.json: /: ", "nested deeper than 256"}},
      // Addresses stay inside the asset root.
      {"templates", "skeleton_outside_the_root.json", {"../../outside.json", "not an address inside the asset root"}},
      {"catalogue",
       "file_outside_the_root.json",
       {"catalog.json: /assets/0/file: ", "not a path inside the asset root"}},
      {"catalogue", "file_outside_the_root.json", {"catalog.json: /folders/0/folder: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + "/" + c.file);
    auto run = RunnerOf(c.target);
    ASSERT_NE(run, nullptr);
    LogCapture log;
    run(Regression(c.target, c.file));
    EXPECT_TRUE(Logged(log, c.level, c.fragments)) << "logged:\n" << Dump(log);
  }
}

// The depths of the original reports: 30,000 nested template children overflowed the
// stack; a skeleton IK bone name nested 100,000 deep crashed while its error was built.
TEST(BadFiles, DeepNestingIsRefusedBeforeAnythingRecurses) {
  bathline::fuzz::Setup();
  std::string children;
  for (int i = 0; i < 30000; ++i) children += "{\"children\":[";
  children += "{}";
  for (int i = 0; i < 30000; ++i) children += "]}";
  const std::string ikName = R"({"bones": [{"name": "root"}], "ik": [{"name": "leg", "bones": [)" +
                             std::string(100000, '[') + std::string(100000, ']') + R"(], "target": "root"}]})";
  const std::pair<const char*, const std::string*> cases[] = {{"templates", &children}, {"skeleton", &ikName}};
  for (const auto& [target, text] : cases) {
    SCOPED_TRACE(target);
    LogCapture log;
    RunnerOf(target)(*text);
    EXPECT_TRUE(Logged(log, LogLevel::Error, {"fuzz.json: /: ", "nested deeper than 256"})) << Dump(log);
  }
}

}  // namespace
}  // namespace bathline::fuzz
