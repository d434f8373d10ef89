/*
 * Turns calls on a handle into reads and changes of the one AssetOperation its copies share.
 * Accessors return references, so static empty objects stand in when there is no asset to show.
 * References go back through DropReferences, which Release calls with immediate unloading and the
 * destructor without it.
 */
#include "engine/assets/asset_handle.h"

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"

namespace engine {

namespace {
const std::string kEmpty;
const nlohmann::json kNull;
const std::vector<std::shared_ptr<const Asset>> kNoAssets;
}  // namespace

namespace detail {

AssetOperation::~AssetOperation() { DropReferences(false); }

void AssetOperation::DropReferences(bool unloadNow) {
  for (auto& record : records) {
    // With two loads on one record, the first drop takes refs from 2 to 1; the second reaches 0
    // and may unload it.
    if (--record->refs == 0 && unloadNow) AssetLoader::Instance().UnloadRecord(record);
  }
  // Emptying the list keeps the destructor from counting down again after Release.
  records.clear();
}

}  // namespace detail

const std::string& AssetHandle::error() const { return op_ ? op_->error : kEmpty; }

const std::string& AssetHandle::address() const { return op_ ? op_->address : kEmpty; }

const std::vector<std::shared_ptr<const Asset>>& AssetHandle::assets() const {
  return Succeeded() ? op_->assets : kNoAssets;
}

const Asset* AssetHandle::asset() const {
  const auto& all = assets();
  return all.empty() ? nullptr : all.front().get();
}

const std::string& AssetHandle::text() const {
  const Asset* a = asset();
  return a ? a->text : kEmpty;
}

const nlohmann::json& AssetHandle::json() const {
  const Asset* a = asset();
  return a ? a->json : kNull;
}

void AssetHandle::Completed(std::function<void(const AssetHandle&)> callback) const {
  if (!op_ || !callback) return;
  if (IsDone()) {
    callback(*this);
    return;
  }
  op_->callbacks.push_back(std::move(callback));
}

void AssetHandle::Release() {
  if (!IsValid()) {
    Log::Warning("Release of an asset handle that is invalid or already released ('{}')", address());
    return;
  }
  op_->released = true;
  op_->callbacks.clear();
  op_->assets.clear();
  op_->DropReferences(true);
}

}  // namespace engine
