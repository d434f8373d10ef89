/*
 * Keeps one process-wide table of parsed skeletons beside the root folder they come from. Load
 * tries the table first, then resolves the address, parses the file and remembers the result.
 */
#include "engine/skeleton/skeleton_data_cache.h"

#include <map>

#include "engine/assets/asset_root.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine {
namespace {

struct CacheState {
  std::filesystem::path root = AssetRoot::Path();
  // Keyed by the address as written, so "bather" and "skeletons/bather.json" make separate
  // entries. The transparent comparator lets Load search with a string_view.
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> loaded;
};

CacheState& State() {
  static CacheState state;
  return state;
}

}  // namespace

std::filesystem::path SkeletonDataCache::PathOf(std::string_view address) {
  const std::optional<std::string> inside = Files::RelativeInside(address);
  if (!inside) return {};
  if (inside->size() > 5 && inside->ends_with(".json")) return State().root / *inside;
  return State().root / "skeletons" / (*inside + ".json");
}

std::shared_ptr<const SkeletonData> SkeletonDataCache::Load(std::string_view address) {
  CacheState& s = State();
  if (auto it = s.loaded.find(address); it != s.loaded.end()) return it->second;
  const std::filesystem::path file = PathOf(address);
  if (file.empty()) {
    Log::Error("skeleton '{}': not an address inside the asset root {}", address, s.root.string());
    return nullptr;
  }
  std::shared_ptr<const SkeletonData> data = SkeletonJson::ReadFile(file);
  // Failures are not remembered, so the next call tries the file again.
  if (data) s.loaded.emplace(std::string(address), data);
  return data;
}

void SkeletonDataCache::SetRoot(std::filesystem::path root) {
  State().root = std::move(root);
  // Old entries came from the previous root; holders of a shared_ptr keep theirs.
  State().loaded.clear();
}

const std::filesystem::path& SkeletonDataCache::root() { return State().root; }

void SkeletonDataCache::Clear() { State().loaded.clear(); }

}  // namespace engine
