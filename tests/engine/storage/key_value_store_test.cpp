#include "engine/storage/key_value_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <regex>

#include "engine/core/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<KeyValueStore> OpenStore() {
    auto store = KeyValueStore::Open(file_);
    EXPECT_NE(store, nullptr);
    return store;
  }

  // Files next to the store whose names start with "store.db.corrupt-".
  std::vector<std::filesystem::path> AsideFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
      if (e.path().filename().string().starts_with("store.db.corrupt-")) found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Waits for a forked child and returns how it ended: exit code, or 128 + signal.
  static int Wait(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

  // Drops every capability of this (forked) process, so file permissions bind it even
  // when the suite runs as root.
  static bool DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return syscall(SYS_capset, &header, data) == 0;
  }

  test::ScratchFolder dir_;
  std::filesystem::path file_ = dir_ / "store.db";
};

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsAcrossCloseAndReopen) {
  const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  const float floats[] = {0.1f,
                          -0.0f,
                          3.4028235e38f,
                          1e-45f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const std::string strings[] = {"",
                                 "plain",
                                 "水 UTF-8 ✓",
                                 std::string("zero\0inside", 11),
                                 std::string(200000, 'q'),
                                 "'); DROP TABLE entries; --"};
  {
    auto store = OpenStore();
    for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store->SetInt(fmt::format("i{}", i), ints[i]));
    for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(store->SetFloat(fmt::format("f{}", i), floats[i]));
    for (size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(store->SetString(fmt::format("s{}", i), strings[i]));
    ASSERT_TRUE(store->SetInt("overwritten", 1));
    ASSERT_TRUE(store->SetInt("overwritten", 2));
    ASSERT_TRUE(store->SetString(strings[5], "the key is data, not SQL"));
  }
  auto store = OpenStore();
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->GetInt(fmt::format("i{}", i), 42), ints[i]) << i;
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = store->GetFloat(fmt::format("f{}", i), 42.0f);
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
  }
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(store->GetString(fmt::format("s{}", i), "default"), strings[i]);
  EXPECT_EQ(store->GetInt("overwritten"), 2);
  EXPECT_EQ(store->GetString(strings[5]), "the key is data, not SQL");
  EXPECT_EQ(store->GetInt("never set", 42), 42);
  EXPECT_EQ(store->GetString("never set", "fallback"), "fallback");
}

TEST_F(KeyValueStoreTest, TheConnectionWritesAheadAndSyncsEveryCommit) {
  // A SIGKILL test cannot see a missing fsync (the OS cache survives a killed process),
  // so the setting itself is pinned on the store's own connection.
  auto store = OpenStore();
  EXPECT_EQ(store->JournalMode(), "wal");
  EXPECT_EQ(store->SynchronousLevel(), 2);  // FULL
  store.reset();
  store = OpenStore();  // and again on a store that already exists
  EXPECT_EQ(store->JournalMode(), "wal");
  EXPECT_EQ(store->SynchronousLevel(), 2);
}

TEST_F(KeyValueStoreTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  auto store = OpenStore();
  store->SetInt("int", 5);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "7");

  EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("int", "d"), "d");
  EXPECT_EQ(store->GetInt("float", -1), -1);
  EXPECT_EQ(store->GetString("float", "d"), "d");
  EXPECT_EQ(store->GetInt("string", -1), -1);
  EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);

  // Setting another type replaces the value and its type.
  store->SetFloat("int", 0.5f);
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetFloat("int"), 0.5f);
}

TEST_F(KeyValueStoreTest, HasDeleteAndDeleteAllPersist) {
  {
    auto store = OpenStore();
    for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteKey("b"));
    EXPECT_TRUE(store->DeleteKey("b"));  // deleting a missing key is not an error
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey(""));
    EXPECT_TRUE(store->Flush());
  }
  {
    auto store = OpenStore();
    EXPECT_TRUE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetString("after", "x");
  }
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetString("after"), "x");
}

TEST_F(KeyValueStoreTest, WritesSurviveTheProcessBeingKilledRightAfterThem) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = KeyValueStore::Open(file_);
    bool ok = store != nullptr;
    for (int i = 0; ok && i < 20; ++i) ok = store->SetInt(fmt::format("level{}", i), i * 3);
    ok = ok && store->SetFloat("volume", 0.75f) && store->SetString("lang", "zh") && store->DeleteKey("level0");
    if (!ok) _exit(3);
    kill(getpid(), SIGKILL);  // no close, no checkpoint, no destructors
    _exit(4);
  }
  ASSERT_EQ(Wait(child), 128 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "store.db-wal"));  // the kill left an unfolded log

  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("level0"));
  for (int i = 1; i < 20; ++i) EXPECT_EQ(store->GetInt(fmt::format("level{}", i), -1), i * 3) << i;
  EXPECT_EQ(store->GetFloat("volume"), 0.75f);
  EXPECT_EQ(store->GetString("lang"), "zh");
}

// A writer killed at random moments, again and again: every write that returned (and was
// acknowledged over a pipe before the kill) is in the store afterwards.
TEST_F(KeyValueStoreTest, EveryReturnedWriteSurvivesRepeatedKills) {
  constexpr int kKills = 30;
  std::mt19937 random(7);
  std::map<std::string, int> acknowledged;
  int next = 0;
  for (int round = 0; round < kKills; ++round) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      auto store = KeyValueStore::Open(file_);
      if (!store) _exit(3);
      for (int i = next;; ++i) {
        const std::string key = fmt::format("k{}", i);
        const bool ok = i % 2 ? store->SetInt(key, i) : store->SetString(key, std::to_string(i));
        if (!ok) _exit(4);
        if (write(acks[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    close(acks[1]);
    // Let the child get going, then kill it in the middle of whatever it is doing.
    int first = 0;
    ASSERT_EQ(read(acks[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    usleep(std::uniform_int_distribution<int>(0, 15000)(random));
    kill(child, SIGKILL);
    ASSERT_EQ(Wait(child), 128 + SIGKILL) << "the writer stopped on its own in round " << round;
    for (int i = first;;) {
      acknowledged[fmt::format("k{}", i)] = i;
      next = i + 1;
      if (read(acks[0], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    close(acks[0]);

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : acknowledged) {
      const bool same = value % 2 ? store->GetInt(key, -1) == value : store->GetString(key) == std::to_string(value);
      ASSERT_TRUE(same) << key << " was acknowledged but is lost after kill " << round;
    }
  }
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_GT(acknowledged.size(), static_cast<size_t>(kKills));
}

// Two processes opening a store that does not exist yet, released at the same moment:
// both get the real store, neither moves the other's file aside, and both writes stay.
TEST_F(KeyValueStoreTest, TwoProcessesCreatingTheStoreAtOnceBothGetIt) {
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) std::filesystem::remove_all(e.path());
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (int n = 0; n < 2; ++n) {
      children[n] = fork();
      ASSERT_GE(children[n], 0);
      if (children[n] == 0) {
        close(gate[1]);
        char c;
        if (read(gate[0], &c, 1) != 0) _exit(2);  // blocks until the parent closes the gate
        LogCapture log;
        auto store = KeyValueStore::Open(file_);
        if (!store) _exit(3);
        if (!store->SetInt(fmt::format("writer{}", n), round)) _exit(4);
        if (log.Count(LogLevel::Error) + log.Count(LogLevel::Warning) != 0) _exit(5);
        _exit(0);
      }
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
      ASSERT_EQ(Wait(child), 0) << "round " << round << ": 3 no store, 4 write failed, 5 logged a problem";
    }
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("writer0", -1), round);
    EXPECT_EQ(store->GetInt("writer1", -1), round);
    ASSERT_TRUE(AsideFiles().empty()) << "round " << round << " moved a healthy store aside";
  }
}

TEST_F(KeyValueStoreTest, AFailedWriteIsLoggedReportedAndLeavesTheOldValue) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = KeyValueStore::Open(file_);
    if (!store || !store->SetString("save", "old")) _exit(3);
    // Cap file sizes so the next write cannot grow the log: the disk is "full".
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
    LogCapture log;
    if (store->SetString("save", std::string(1024 * 1024, 'n'))) _exit(5);
    if (log.Count(LogLevel::Error) != 1 || !log.Contains(file_.string()) || !log.Contains("\"save\"")) _exit(6);
    if (store->GetString("save") != "old") _exit(7);
    _exit(0);
  }
  ASSERT_EQ(Wait(child), 0) << "3 open, 4 rlimit, 5 reported success, 6 log line, 7 value changed";
  EXPECT_EQ(OpenStore()->GetString("save"), "old");
}

// Ways a store file goes bad; each must be moved aside byte for byte and replaced.
TEST_F(KeyValueStoreTest, AnUnusableFileIsMovedAsideLoggedAndReplacedByAFreshStore) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& file);
    const char* reason;  // a fragment of the logged reason
  };
  const Case cases[] = {
      {"garbage bytes with a log beside them",
       [](const std::filesystem::path& file) {
         std::string garbage;
         for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919) % 251);
         WriteBytes(file, garbage);
         WriteBytes(file.string() + "-wal", "not a log either");
       },
       "not a database"},
      {"a real store cut in half",
       [](const std::filesystem::path& file) {
         {
           auto store = KeyValueStore::Open(file);
           for (int i = 0; i < 400; ++i) store->SetString(fmt::format("key{:04}", i), std::string(200, 'v'));
         }
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       },
       "malformed"},
      {"someone else's database",
       [](const std::filesystem::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "not a bathline store"},
  };
  const std::regex asideName(R"(store\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) std::filesystem::remove_all(e.path());
    c.make(file_);
    const std::string original = ReadBytes(file_);
    const bool hadLog = std::filesystem::exists(file_.string() + "-wal");
    const std::string originalLog = hadLog ? ReadBytes(file_.string() + "-wal") : "";

    LogCapture log;
    auto store = KeyValueStore::Open(file_);
    ASSERT_NE(store, nullptr);

    // The main file first (sorted), then its -wal and any -shm SQLite made while looking.
    const auto aside = AsideFiles();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(), asideName)) << aside[0];
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file differs from the original";
    if (hadLog) {
      EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalLog) << "the moved log differs";
    }
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string line = log.Lines().back().text;
    EXPECT_NE(line.find(file_.string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;

    EXPECT_FALSE(store->HasKey("key0000"));
    EXPECT_TRUE(store->SetInt("fresh", 9));
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("fresh"), 9);
    EXPECT_EQ(AsideFiles().size(), aside.size());  // the fresh store is healthy: nothing more moved
  }
}

// A file the player cannot read is not a corrupt file: it stays where it is, byte for
// byte, the game runs on without saving, and each refused save is in the log.
TEST_F(KeyValueStoreTest, AnUnreadableStoreIsLeftAloneAndEverySaveIsRefusedAloud) {
  OpenStore()->SetInt("stars", 3);
  const std::string original = ReadBytes(file_);
  ASSERT_EQ(chmod(file_.c_str(), 0), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!DropCapabilities()) _exit(2);
    LogCapture log;
    if (KeyValueStore::Open(file_) != nullptr) _exit(3);
    if (!log.Contains(file_.string()) || !log.Contains("ermission denied")) _exit(4);
    DataFolder::SetOverride(dir_.Path());
    KeyValueStore::CloseDefault();
    KeyValueStore& fallback = KeyValueStore::Default();
    log.Clear();
    if (fallback.SetInt("stars", 1) || fallback.SetString("lang", "zh")) _exit(5);
    if (log.Count(LogLevel::Error) != 2 || !log.Contains("\"stars\"") || !log.Contains("\"lang\"") ||
        !log.Contains("ermission denied")) {
      _exit(6);
    }
    if (fallback.GetString("lang") != "zh") _exit(7);  // the run itself goes on with its values
    _exit(0);
  }
  ASSERT_EQ(Wait(child), 0) << "2 capabilities, 3 opened, 4 open log, 5 a save reported success, 6 save log, 7 value";
  ASSERT_EQ(chmod(file_.c_str(), 0644), 0);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(ReadBytes(file_) == original);
  EXPECT_EQ(OpenStore()->GetInt("stars"), 3);
}

// A data folder the player may read but not write (a read-only mount, say): the saved
// values are still served; writes fail with a clear error.
TEST_F(KeyValueStoreTest, AReadOnlyDataFolderKeepsServingReads) {
  struct Case {
    const char* name;
    bool killWriter;  // leaves the -wal and -shm files beside the store
  };
  for (const Case c : {Case{"after a clean close", false}, Case{"after a killed writer", true}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "ro");
    std::filesystem::create_directory(dir_ / "ro");
    const auto file = dir_ / "ro" / "store.db";
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      auto store = KeyValueStore::Open(file);
      if (!store || !store->SetInt("stars", 3) || !store->SetString("lang", "zh")) _exit(3);
      if (c.killWriter) kill(getpid(), SIGKILL);
      store.reset();
      _exit(0);
    }
    ASSERT_EQ(Wait(writer), c.killWriter ? 128 + SIGKILL : 0);
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "ro")) chmod(e.path().c_str(), 0444);
    ASSERT_EQ(chmod((dir_ / "ro").c_str(), 0555), 0);

    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      if (!DropCapabilities()) _exit(2);
      LogCapture log;
      auto store = KeyValueStore::Open(file);
      if (!store) _exit(3);
      if (store->GetInt("stars") != 3 || store->GetString("lang") != "zh") _exit(4);
      if (!log.Contains("read-only")) _exit(5);
      log.Clear();
      if (store->SetInt("stars", 1) || store->DeleteKey("lang")) _exit(6);
      if (log.Count(LogLevel::Error) != 2 || !log.Contains("read-only") || !log.Contains("\"stars\"")) _exit(7);
      if (store->GetInt("stars") != 3) _exit(8);
      _exit(0);
    }
    EXPECT_EQ(Wait(reader), 0)
        << "2 capabilities, 3 no store, 4 values, 5 open log, 6 write succeeded, 7 write log, 8 value";
    chmod((dir_ / "ro").c_str(), 0755);
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "ro")) chmod(e.path().c_str(), 0644);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "ro"), {}), c.killWriter ? 3 : 1);
  }
}

TEST_F(KeyValueStoreTest, AZeroByteStoreIsStartedFreshWithAWarning) {
  WriteBytes(file_, "");
  // Left by an earlier run, not being made by another process right now.
  std::filesystem::last_write_time(file_, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
  LogCapture log;
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(file_.string()) && log.Contains("empty")) << log.Lines().back().text;
  EXPECT_TRUE(store->SetInt("fresh", 1));
  store.reset();
  log.Clear();
  EXPECT_EQ(OpenStore()->GetInt("fresh"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);  // a store just made is not "empty" when missing
  std::filesystem::remove(file_);
  OpenStore();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  std::filesystem::remove(file_);
  WriteBytes(file_, "");  // just made: another process opening the store at this moment
  OpenStore();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(KeyValueStoreTest, DefaultStoreLivesInTheDataFolderAndFallsBackToMemory) {
  DataFolder::SetOverride(dir_ / "data");
  KeyValueStore::CloseDefault();
  ASSERT_TRUE(KeyValueStore::Default().SetInt("coins", 120));
  EXPECT_EQ(KeyValueStore::Default().File(), dir_ / "data" / "store.db");
  KeyValueStore::CloseDefault();
  EXPECT_EQ(KeyValueStore::Open(dir_ / "data" / "store.db")->GetInt("coins"), 120);

  // A file where the data folder should be: no store can be made there.
  WriteBytes(dir_ / "blocked", "x");
  DataFolder::SetOverride(dir_ / "blocked");
  LogCapture log;
  KeyValueStore& memory = KeyValueStore::Default();
  EXPECT_EQ(memory.File(), ":memory:");
  EXPECT_TRUE(log.Contains("nothing is saved"));
  EXPECT_FALSE(memory.SetInt("coins", 5));  // kept for the run, but not saved: not durable
  EXPECT_TRUE(log.Contains("\"coins\" is kept for this run only"));
  EXPECT_EQ(memory.GetInt("coins"), 5);
  EXPECT_TRUE(memory.Flush());
  EXPECT_EQ(ReadBytes(dir_ / "blocked"), "x");

  KeyValueStore::CloseDefault();
  DataFolder::Reset();
}

}  // namespace
}  // namespace engine
