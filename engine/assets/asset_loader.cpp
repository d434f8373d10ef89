/*
 * Queues requests as pending operations and does the work later: Start fills the queue,
 * PollCompletions picks out the operations from other frames, and Complete gathers their records,
 * sets the outcome and runs the callbacks. Records come from Acquire, which looks in loaded_
 * first, then in the catalogue, and has ReadAsset build what is missing. LoadNow bypasses the
 * queue and the reference counts. A count of 0 does not remove a record by itself; UnloadRecord or
 * UnloadUnusedAssets has to erase it.
 */
#include "engine/assets/asset_loader.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/assets/asset_root.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/json_reader.h"

namespace engine {

AssetLoader& AssetLoader::Instance() {
  static AssetLoader loader;
  return loader;
}

AssetLoader::AssetLoader() : root_(DefaultRoot()) {}

std::filesystem::path AssetLoader::DefaultRoot() { return AssetRoot::Path(); }

void AssetLoader::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  catalog_.Clear();
  catalogLoaded_ = false;
  loaded_.clear();
}

void AssetLoader::EnsureCatalog() {
  if (catalogLoaded_) return;
  // Set before the read, so a catalogue that fails to load is not read again on every request;
  // SetRoot clears the flag.
  catalogLoaded_ = true;
  catalog_.Load(root_);
}

const AssetCatalog& AssetLoader::catalog() {
  EnsureCatalog();
  return catalog_;
}

AssetHandle AssetLoader::Start(std::string what, std::vector<std::string> addresses, std::string emptyError) {
  auto op = std::make_shared<detail::AssetOperation>();
  op->address = std::move(what);
  op->addresses = std::move(addresses);
  op->requestFrame = Time::frameCount();
  // A request that matched nothing is still queued, so its failure arrives through PollCompletions
  // like any other; Complete recognises it by the empty address list.
  if (op->addresses.empty()) op->error = std::move(emptyError);
  pending_.push_back(op);
  return AssetHandle(op);
}

AssetHandle AssetLoader::LoadAsync(std::string_view address) {
  return Start(std::string(address), {std::string(address)}, {});
}

AssetHandle AssetLoader::LoadByLabelAsync(std::string_view label) { return LoadByLabelsAsync({std::string(label)}); }

AssetHandle AssetLoader::LoadByLabelsAsync(const std::vector<std::string>& labels) {
  EnsureCatalog();
  std::string what = "label:";
  for (size_t i = 0; i < labels.size(); ++i) what += (i ? "," : "") + labels[i];
  std::vector<std::string> addresses = catalog_.AddressesWithLabels(labels);
  // This must be built before `what` is moved below. For labels x and y, `what` is "label:x,y",
  // and substr(6) cuts the prefix to leave "x,y" for the message.
  std::string empty = fmt::format("Asset load failed: no asset in {} carries the label(s) '{}'",
                                  (root_ / "catalog.json").string(), what.substr(6));
  return Start(std::move(what), std::move(addresses), std::move(empty));
}

void AssetLoader::PollCompletions() {
  if (pending_.empty()) return;
  const int64_t frame = Time::frameCount();
  // Take out what is due first: callbacks may start new loads, which wait for a later frame.
  std::vector<std::shared_ptr<detail::AssetOperation>> due;
  std::vector<std::shared_ptr<detail::AssetOperation>> later;
  // An operation requested in frame 7 goes to `later` when polled in frame 7 and to `due` in frame
  // 8. Both lists keep the request order.
  for (auto& op : pending_) (op->requestFrame != frame ? due : later).push_back(std::move(op));
  pending_ = std::move(later);
  for (auto& op : due) {
    if (!op->released) Complete(op);
  }
}

void AssetLoader::Complete(const std::shared_ptr<detail::AssetOperation>& op) {
  EnsureCatalog();
  std::vector<std::string> errors;
  if (op->addresses.empty()) errors.push_back(op->error);
  for (const std::string& address : op->addresses) {
    std::string error;
    auto record = Acquire(address, error);
    if (!record) {
      errors.push_back(std::move(error));
      continue;
    }
    // Acquire hands out records without counting them, so the reference is taken here and stored
    // in op->records, from which DropReferences gives it back.
    ++record->refs;
    op->records.push_back(record);
    op->assets.push_back(record->asset);
  }
  if (errors.empty()) {
    op->status = detail::AssetOperation::Status::Succeeded;
  } else {
    op->status = detail::AssetOperation::Status::Failed;
    // One failed address fails the whole load, so assets that did load are withheld too.
    op->assets.clear();
    op->DropReferences(false);  // what did load stays cached until unused assets are unloaded
    op->error.clear();
    for (size_t i = 0; i < errors.size(); ++i) op->error += (i ? "; " : "") + errors[i];
    // Messages from Acquire already name their address, so the request is added only when several
    // addresses were asked for.
    if (op->addresses.size() > 1) op->error = fmt::format("Loading '{}' failed: {}", op->address, op->error);
    Log::Error(op->error);
  }
  // The list is moved out because a callback may call Release, which clears op->callbacks and
  // would invalidate the loop below. The status is already final here, so a callback added with
  // Completed from inside another runs at once instead of joining the list.
  auto callbacks = std::move(op->callbacks);
  op->callbacks.clear();
  AssetHandle handle(op);
  for (auto& callback : callbacks) {
    if (op->released) break;  // an earlier callback released the load
    try {
      callback(handle);
    } catch (const std::exception& e) {
      Log::Error("Unhandled error in the completion of asset load '{}': {}", op->address, e.what());
    } catch (...) {
      Log::Error("Unhandled error in the completion of asset load '{}'", op->address);
    }
  }
}

std::shared_ptr<detail::AssetRecord> AssetLoader::Acquire(const std::string& address, std::string& error) {
  // A cached record may have a count of 0, left by a failed load or a dropped handle; it is reused
  // without reading the file again.
  if (auto it = loaded_.find(address); it != loaded_.end()) return it->second;
  const CatalogEntry* entry = catalog_.Find(address);
  if (!entry) {
    error = fmt::format("Asset load failed: no asset has the address '{}' in {}", address,
                        (root_ / "catalog.json").string());
    return nullptr;
  }
  auto asset = ReadAsset(*entry, error);
  if (!asset) {
    error = fmt::format("Asset load failed: '{}': {}", address, error);
    return nullptr;
  }
  auto record = std::make_shared<detail::AssetRecord>();
  record->asset = std::move(asset);
  // The record enters the cache with refs at 0, and failures are not cached, so a later load of
  // the same address tries the file again.
  loaded_.emplace(address, record);
  return record;
}

std::shared_ptr<const Asset> AssetLoader::ReadAsset(const CatalogEntry& entry, std::string& error) const {
  const std::filesystem::path file = root_ / entry.file;
  // The catalogue only lists paths inside the root; a symbolic link could still lead out.
  std::error_code ec;
  const auto canonicalRoot = std::filesystem::weakly_canonical(root_, ec);
  const auto canonicalFile = std::filesystem::weakly_canonical(file, ec);
  // With root /a, the file /a/maps/m.json gives "maps/m.json", while a link resolving to /b/m.json
  // gives "../b/m.json" and is refused by its first component.
  const auto inside = canonicalFile.lexically_relative(canonicalRoot);
  if (ec || inside.empty() || *inside.begin() == "..") {
    error = fmt::format("{} leads outside the asset root", entry.file);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  if (in) bytes << in.rdbuf();
  // The regular-file test matters because opening a directory as a stream can succeed. An empty
  // file passes: inserting nothing sets the fail bit on `bytes`, not on `in`, and the text becomes
  // "".
  if (!in || in.bad() || !std::filesystem::is_regular_file(file, ec)) {
    error = fmt::format("cannot read {}", file.string());
    return nullptr;
  }
  auto asset = std::make_shared<Asset>();
  asset->address = entry.address;
  asset->name = entry.name;
  asset->file = entry.file;
  asset->labels = entry.labels;
  asset->kind = entry.kind;
  asset->text = bytes.str();
  if (entry.kind == AssetKind::Json || entry.kind == AssetKind::Sound) {
    // The parser stays silent because the reason travels back in `error`, for Complete to log or
    // for the caller of LoadNow to report.
    JsonReader parser(entry.file, /*logErrors=*/false);
    if (!parser.Parse(asset->text, asset->json)) {
      error = parser.FirstError();
      return nullptr;
    }
  }
  if (entry.kind == AssetKind::Sound) {
    // Sound loads are handed to the clip library, which renders each clip once.
    asset->clip = AudioClipLibrary::Instance().FromRecipe(asset->json, entry.file, error);
    if (!asset->clip) return nullptr;
  }
  return asset;
}

std::shared_ptr<const Asset> AssetLoader::LoadNow(std::string_view address, std::string& error) {
  EnsureCatalog();
  if (auto it = loaded_.find(std::string(address)); it != loaded_.end()) return it->second->asset;
  const CatalogEntry* entry = catalog_.Find(address);
  if (!entry) {
    error = fmt::format("no asset has the address '{}'", address);
    return nullptr;
  }
  return ReadAsset(*entry, error);
}

void AssetLoader::UnloadRecord(const std::shared_ptr<detail::AssetRecord>& record) {
  if (!record->asset) return;
  auto it = loaded_.find(record->asset->address);
  // Records are compared by identity, since after SetRoot or UnloadUnusedAssets the same address
  // may belong to a newer record that other loads hold.
  if (it != loaded_.end() && it->second == record) loaded_.erase(it);
}

size_t AssetLoader::UnloadUnusedAssets() {
  size_t count = 0;
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->second->refs <= 0) {
      it = loaded_.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}

bool AssetLoader::IsLoaded(std::string_view address) const { return loaded_.count(std::string(address)) > 0; }

int AssetLoader::ReferenceCount(std::string_view address) const {
  auto it = loaded_.find(std::string(address));
  return it == loaded_.end() ? 0 : it->second->refs;
}

}  // namespace engine
