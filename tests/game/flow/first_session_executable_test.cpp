// A player's first session played through the real executable with the shipped assets,
// headless, by taps on the real buttons and the hint traced as a stroke
// (--input-script): the consent panel of a first start, the directory, level 1 won,
// next, home (closing the ad that comes), settings in Chinese with the music off, quit;
// then a second run of the program over the same data folder finds the language, the
// music switch, the stars and the unlocks as they were left, and no consent panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "engine/storage/key_value_store.h"
#include "tests/engine/io/scratch_folder.h"

namespace game::test {
namespace {

struct ProgramRun {
  int code = -1;
  std::string out;
};

std::filesystem::path Script(const std::string& name) {
  return std::filesystem::path(BATHLINE_SOURCE_ASSETS).parent_path() / "tests" / "game" / "flow" / "scripts" / name;
}

ProgramRun RunScript(const std::filesystem::path& data, const std::filesystem::path& script) {
  const std::string command = std::string(BATHLINE_EXE) + " --headless --seed 7 --data-dir '" + data.string() +
                              "' --input-script '" + script.string() + "' 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[1024];
  while (fgets(buffer, sizeof(buffer), pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

/// The log's lines that tell how the script went (the failing step names itself).
std::string ScriptLines(const std::string& out) {
  std::string lines;
  size_t at = 0;
  while ((at = out.find("input script", at)) != std::string::npos) {
    const size_t end = out.find('\n', at);
    lines += out.substr(at, end - at) + "\n";
    at = end;
  }
  return lines;
}

TEST(FirstSessionThroughTheExecutable, PlaysALevelSetsChineseAndMusicOffAndASecondStartKeepsAll) {
  engine::test::ScratchFolder data;
  const ProgramRun first = RunScript(data.Path(), Script("first_session.json"));
  ASSERT_EQ(first.code, 0) << ScriptLines(first.out);
  EXPECT_TRUE(Has(first.out, "显示隐私政策面板。"));
  EXPECT_TRUE(Has(first.out, "input script: every step done"));

  const ProgramRun second = RunScript(data.Path(), Script("second_start.json"));
  ASSERT_EQ(second.code, 0) << ScriptLines(second.out);
  EXPECT_TRUE(Has(second.out, "用户已查看隐私政策，无需再次显示。"));
  EXPECT_FALSE(Has(second.out, "显示隐私政策面板。")) << "the notice shows once per installation";

  // And in the store file itself.
  auto store = engine::KeyValueStore::Open(data.Path() / "store.db");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("LocalizationEnum"), "cn");
  EXPECT_EQ(store->GetInt("Music", 1), 0);
  EXPECT_EQ(store->GetInt("1_LevelStars"), 3) << "the hint wins three stars";
  EXPECT_EQ(store->GetInt("2_LevelUnlock"), 1);
  EXPECT_EQ(store->GetInt("3_LevelUnlock"), 0);
}

// A script that cannot be met, or cannot be read, fails the run with its own exit
// code and says why.
TEST(FirstSessionThroughTheExecutable, AStepThatCannotBeMetOrABrokenScriptFailsTheRun) {
  engine::test::ScratchFolder data;
  const ProgramRun missing = RunScript(data.Path(), Script("missing_button.json"));
  EXPECT_EQ(missing.code, 4);
  EXPECT_TRUE(Has(missing.out, "input script: step 2 (tap StartPanel/Bottom/NoSuchButton) failed: no such object"))
      << ScriptLines(missing.out);

  const std::filesystem::path broken = data.Path() / "broken.json";
  engine::test::WriteBytes(broken, R"({"steps": [{"tap": 3}]})");
  const ProgramRun bad = RunScript(data.Path(), broken);
  EXPECT_EQ(bad.code, 4);
  EXPECT_TRUE(Has(bad.out, "broken.json: /steps/0/tap: expected a string")) << bad.out;
}

}  // namespace
}  // namespace game::test
