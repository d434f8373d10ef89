/*
 * Checks which folder DataFolder::Path() picks from an override, two data variables and HOME, and
 * that it creates the folder. Environment variables and DataFolder's own state are shared by the
 * whole process, so the fixture clears both before a test and restores the variables after it.
 * Expected paths lie under the scratch folder, which HOME also points into.
 */
#include "engine/io/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <unistd.h>

#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

// Sets the variables DataFolder reads for one test and puts the old values back after.
class DataFolderTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "BATHLINE_DATA_DIR"};

  // saved_ fills in kVariables order, which TearDown relies on to pair them by index. An unset
  // variable is kept as nullopt, distinct from one set to an empty string.
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", (dir_ / "home").c_str(), 1);
    DataFolder::Reset();
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    DataFolder::Reset();
  }

  test::ScratchFolder dir_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataFolderTest, OverrideThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* name;
    const char* override;
    const char* bathline;  // BATHLINE_DATA_DIR
    const char* xdg;       // XDG_DATA_HOME
    const char* expected;  // relative to the scratch folder
  };
  const std::string root = dir_.Path().string();
  // A null entry becomes nullopt, which the loop turns into an unset variable. "env/" keeps its
  // slash here, so that row fails unless Path() drops it.
  auto in = [&](const char* sub) { return sub ? std::optional<std::string>(root + "/" + sub) : std::nullopt; };
  const Case cases[] = {
      {"override wins", "flag", "env", "xdg", "flag"},
      {"environment next", nullptr, "env", "xdg", "env"},
      {"xdg next", nullptr, nullptr, "xdg", "xdg/bathline"},
      {"home last", nullptr, nullptr, nullptr, "home/.local/share/bathline"},
      {"trailing slash dropped", nullptr, "env/", nullptr, "env"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the override of the first row would still win in the later rows.
    DataFolder::Reset();
    if (auto v = in(c.bathline))
      setenv("BATHLINE_DATA_DIR", v->c_str(), 1);
    else
      unsetenv("BATHLINE_DATA_DIR");
    if (auto v = in(c.xdg))
      setenv("XDG_DATA_HOME", v->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    if (auto v = in(c.override)) DataFolder::SetOverride(*v);

    const std::filesystem::path folder = DataFolder::Path();
    EXPECT_EQ(folder, dir_ / c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
}

TEST_F(DataFolderTest, EmptyOrRelativeVariablesAreIgnored) {
  setenv("BATHLINE_DATA_DIR", "", 1);
  setenv("XDG_DATA_HOME", "relative/xdg", 1);  // the XDG rules say: invalid, ignore
  EXPECT_EQ(DataFolder::Path(), dir_ / "home/.local/share/bathline");
}

TEST_F(DataFolderTest, RelativeOverrideIsMadeAbsoluteAndANewOverrideTakesEffect) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  DataFolder::SetOverride("saves");
  // Path() is read while the working directory is still the scratch folder, so "saves" can only
  // resolve to a folder in there.
  const auto first = DataFolder::Path();
  std::filesystem::current_path(cwd);

  EXPECT_EQ(first, dir_ / "saves");
  EXPECT_EQ(DataFolder::Path(), first);  // resolved once: a later chdir does not move it
  DataFolder::SetOverride(dir_ / "other");
  EXPECT_EQ(DataFolder::Path(), dir_ / "other");
}

}  // namespace
}  // namespace engine
