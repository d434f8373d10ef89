/*
 * Runs Files against real scratch folders: atomic writes, reads, listings and folder creation.
 * Each test checks both the returned value and what is left on disk or in the log. Failures come
 * back as false or nullopt with an error logged that names the path, while listing a missing
 * folder is just empty. LogCapture has to exist before the calls whose messages it counts.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
using Names = std::vector<std::string>;

TEST(Files, AtomicWriteReplacesContentBytewiseAndLeavesNoTemporaryFile) {
  ScratchFolder dir;
  const auto file = dir / "settings.json";
  const std::string first(100000, 'x');
  // The length is given because a plain literal would end at the zero byte: 5 + 2 + 7 + 1 + 5 =
  // 20. Being far shorter than the first text, it would also show any leftover tail.
  const std::string second("short\r\nwith a \0 zero", 20);

  ASSERT_TRUE(Files::WriteTextAtomic(file, first));
  ASSERT_TRUE(Files::WriteTextAtomic(file, second));

  EXPECT_EQ(ReadBytes(file), second);
  EXPECT_EQ(Files::ReadText(file), second);
  // Hidden temporary files included: nothing but the target is left behind.
  Names all;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) all.push_back(e.path().filename().string());
  EXPECT_EQ(all, Names{"settings.json"});
}

TEST(Files, FailedAtomicWriteKeepsTheTargetRemovesTheTemporaryAndLogs) {
  ScratchFolder dir;
  // A non-empty folder where the file should go: the final rename cannot replace it.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  LogCapture log;

  EXPECT_FALSE(Files::WriteTextAtomic(blocked, "text"));
  // Here the parent folder does not exist, and the write must fail rather than create it: the
  // listing below holds only "blocked".
  EXPECT_FALSE(Files::WriteTextAtomic(dir / "missing" / "a.txt", "text"));

  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(blocked.string()));
  EXPECT_TRUE(log.Contains((dir / "missing" / "a.txt").string()));
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  Names all;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) all.push_back(e.path().filename().string());
  EXPECT_EQ(all, Names{"blocked"});
}

TEST(Files, ReadingAMissingFileLogsAnErrorNamingIt) {
  ScratchFolder dir;
  LogCapture log;
  EXPECT_EQ(Files::ReadText(dir / "nope.txt"), std::nullopt);
  EXPECT_EQ(Files::ReadText(dir.Path()), std::nullopt);  // a folder is not a text file
  ASSERT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains((dir / "nope.txt").string()));
}

TEST(Files, ListGivesSortedRegularFileNamesWithOptionalExtension) {
  ScratchFolder dir;
  // Names sort by character, not by number: "level10" comes before "level2" because '1' is less
  // than '2'. "a.json.bak" has the extension .bak, so the json filter drops it.
  for (const char* name : {"b.json", "a.json", "c.txt", "a.json.bak", "level10.json", "level2.json"}) {
    WriteBytes(dir / name, "{}");
  }
  // Its name matches the filter, but it is a folder and must stay out of every listing.
  std::filesystem::create_directories(dir / "folder.json");

  const Names json{"a.json", "b.json", "level10.json", "level2.json"};
  EXPECT_EQ(Files::List(dir.Path(), "json"), json);
  EXPECT_EQ(Files::List(dir.Path(), ".json"), json);
  EXPECT_EQ(Files::List(dir.Path()), (Names{"a.json", "a.json.bak", "b.json", "c.txt", "level10.json", "level2.json"}));

  LogCapture log;
  EXPECT_TRUE(Files::List(dir / "missing").empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(Files, CreateDirectoriesMakesParentsAndFailsWhenAFileIsInTheWay) {
  ScratchFolder dir;
  const auto nested = dir / "a" / "b" / "c";
  EXPECT_FALSE(Files::Exists(nested));
  EXPECT_TRUE(Files::CreateDirectories(nested));
  EXPECT_TRUE(Files::CreateDirectories(nested));  // already there is fine
  EXPECT_TRUE(Files::Exists(nested));

  WriteBytes(dir / "file", "x");
  LogCapture log;
  // "file" is a regular file, so no folder can be made beneath it.
  EXPECT_FALSE(Files::CreateDirectories(dir / "file" / "sub"));
  EXPECT_TRUE(log.Contains((dir / "file" / "sub").string()));
}

}  // namespace
}  // namespace engine
