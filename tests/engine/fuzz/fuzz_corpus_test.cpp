// Every fuzz seed and every input that once crashed a loader, replayed through the same
// targets the fuzzers run (fuzz/fuzz_targets.h) with the normal compiler: each must end
// in a result or a logged error. A fault that comes back fails here on any machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fuzz/fuzz_targets.h"

namespace bathline::fuzz {
namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzCorpus, EverySeedAndRegressionInputLoadsOrFailsCleanly) {
  bathline::fuzz::Setup();
  const std::filesystem::path root = BATHLINE_FUZZ_DIR;
  for (const Target& target : EngineTargets()) {
    const auto seeds = FilesIn(root / "corpus" / target.name);
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
    // Seeds are good files (the fuzzer mutates from them): they load without an error.
    for (const auto& file : seeds) {
      SCOPED_TRACE(file.string());
      engine::LogCapture log;
      target.run(Bytes(file));
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);
    }
    for (const auto& file : FilesIn(root / "regressions" / target.name)) {
      SCOPED_TRACE(file.string());
      target.run(Bytes(file));
    }
  }
}

}  // namespace
}  // namespace bathline::fuzz
