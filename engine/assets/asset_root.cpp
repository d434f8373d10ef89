/*
 * Finds the assets folder and remembers it in one mutex-guarded state. Path returns the remembered
 * folder when there is one; otherwise Find tests the override, the environment variable and the
 * places beside the executable, and Path stores the result. SetOverride and Reset clear the stored
 * folder, so the next Path call searches again. Candidates builds the same list of places without
 * testing them.
 */
#include "engine/assets/asset_root.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

struct AssetRootState {
  std::mutex mutex;
  std::filesystem::path override;
  std::optional<std::filesystem::path> resolved;
};

AssetRootState& State() {
  static AssetRootState state;
  return state;
}

std::filesystem::path Absolute(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path a = std::filesystem::absolute(p, ec);
  // If the current directory cannot be resolved, the path is kept as given, only normalised.
  return (ec ? p : a).lexically_normal();
}

std::optional<std::filesystem::path> ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path();
}

std::optional<std::filesystem::path> EnvFolder() {
  const char* value = std::getenv("BATHLINE_ASSETS");
  // A variable set to an empty string counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return Absolute(value);
}

// Beside the executable: the build tree, then the installed tree.
std::vector<std::filesystem::path> BesideExecutable() {
  std::vector<std::filesystem::path> places;
  if (auto dir = ExecutableFolder()) {
    places.push_back((*dir / "assets").lexically_normal());
    // For an executable /x/bin/app the three places are /x/bin/assets, /x/assets and
    // /x/share/bathline.
    places.push_back((*dir / ".." / "assets").lexically_normal());
    places.push_back((*dir / ".." / "share" / "bathline").lexically_normal());
  }
  return places;
}

}  // namespace

void AssetRoot::SetOverride(const std::filesystem::path& folder) {
  AssetRootState& s = State();
  std::lock_guard lock(s.mutex);
  // Empty is kept as it is, because Find and Candidates read an empty override as none.
  s.override = folder.empty() ? folder : Absolute(folder);
  // This affects later Path calls only: an AssetLoader that already exists keeps its own copy of
  // the root until its SetRoot is called.
  s.resolved.reset();
}

bool AssetRoot::IsAssetFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error code overload makes a missing or unreadable folder answer false instead of throwing.
  return std::filesystem::is_regular_file(folder / "catalog.json", ec);
}

std::vector<std::filesystem::path> AssetRoot::Candidates() {
  std::vector<std::filesystem::path> places;
  {
    AssetRootState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.override.empty()) places.push_back(s.override);
  }
  if (auto env = EnvFolder()) places.push_back(*env);
  for (auto& p : BesideExecutable()) places.push_back(std::move(p));
  return places;
}

std::optional<std::filesystem::path> AssetRoot::Find(bool logErrors) {
  std::filesystem::path override;
  {
    AssetRootState& s = State();
    std::lock_guard lock(s.mutex);
    override = s.override;
  }
  if (!override.empty()) {
    if (IsAssetFolder(override)) return override;
    if (logErrors)
      Log::Error("assets folder {} (--assets) holds no catalog.json; looking elsewhere", override.string());
  }
  if (auto env = EnvFolder()) {
    if (IsAssetFolder(*env)) return *env;
    if (logErrors) {
      Log::Error("assets folder {} (BATHLINE_ASSETS) holds no catalog.json; looking elsewhere", env->string());
    }
  }
  for (const auto& place : BesideExecutable()) {
    if (IsAssetFolder(place)) return place;
  }
  return std::nullopt;
}

std::filesystem::path AssetRoot::Path() {
  {
    AssetRootState& s = State();
    std::lock_guard lock(s.mutex);
    // The lock must end with this block, because Find and Candidates lock the same non-recursive
    // mutex and would deadlock under it.
    if (s.resolved) return *s.resolved;
  }
  std::optional<std::filesystem::path> found = Find(/*logErrors=*/true);
  if (found) {
    Log::Info("assets from {}", found->string());
  } else {
    std::string places;
    for (const auto& p : Candidates()) places += (places.empty() ? "" : ", ") + p.string();
    Log::Error(
        "no assets folder found (a folder holding catalog.json; looked in: {}); use --assets DIR or "
        "BATHLINE_ASSETS",
        places.empty() ? std::string("nowhere") : places);
    // The fallback is stored like a real find, so the search and its error are not repeated on
    // each call, and a folder created later goes unnoticed until SetOverride or Reset.
    found = Absolute("assets");
  }
  AssetRootState& s = State();
  std::lock_guard lock(s.mutex);
  s.resolved = *found;
  return *found;
}

void AssetRoot::Reset() {
  AssetRootState& s = State();
  std::lock_guard lock(s.mutex);
  s.override.clear();
  s.resolved.reset();
}

}  // namespace engine
