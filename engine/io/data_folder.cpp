#include "engine/io/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

struct DataFolderState {
  std::mutex mutex;
  std::filesystem::path override;
  std::optional<std::filesystem::path> resolved;
};

DataFolderState& State() {
  static DataFolderState state;
  return state;
}

// An unset and an empty variable mean the same: not given.
std::optional<std::filesystem::path> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path HomeFolder() {
  if (auto home = Env("HOME")) return *home;
  // No HOME (a service or a stripped environment): ask the password database.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return std::filesystem::path(pw->pw_dir);
  }
  return std::filesystem::current_path();
}

std::filesystem::path Resolve(const std::filesystem::path& override) {
  if (!override.empty()) return override;
  if (auto dir = Env("BATHLINE_DATA_DIR")) return *dir;
  // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and ignored.
  if (auto xdg = Env("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "bathline";
  return HomeFolder() / ".local" / "share" / "bathline";
}

}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.override = folder;
  s.resolved.reset();
}

std::filesystem::path DataFolder::Path() {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.resolved) return *s.resolved;

  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(Resolve(s.override), ec);
  if (ec) folder = Resolve(s.override);
  folder = folder.lexically_normal();
  // "/data/" normalises to "/data/"; drop the trailing separator so callers compare cleanly.
  if (folder.filename().empty() && folder.has_relative_path()) folder = folder.parent_path();
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Log::Error("data folder {} cannot be created: {}", folder.string(), ec.message());
  }
  s.resolved = folder;
  return folder;
}

void DataFolder::Reset() {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.override.clear();
  s.resolved.reset();
}

}  // namespace engine
