// The asset loader: loads assets by catalogue address or by label, asynchronously, and
// completes the loads on the main loop in a later frame. Game code asks for addresses
// ("Line", "map/level1", "ZorvConfig/configs") and labels ("config", "Bgm"); the
// catalogue (AssetCatalog, <root>/catalog.json) maps them onto files under the asset
// root. Anything the catalogue does not list fails; no address is opened as a path.
//
// Timing: a load requested in frame N is completed in the first PollCompletions of a
// later frame (the FrameLoop calls it once a frame, after input and before the fixed
// steps), in request order, and its Completed callbacks run there. The file is read at
// that moment on the main thread: assets are small, and reading there keeps the frame
// in which a load completes the same on every run, which headless replays rely on.
//
// Loaded assets are cached by address and shared by every handle that loads them; see
// AssetHandle for the reference counting. One process-wide loader (Instance()).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_handle.h"

namespace engine {

class AssetLoader {
 public:
  static AssetLoader& Instance();

  /// The asset root the loader starts with: AssetRoot::Path() (--assets,
  /// BATHLINE_ASSETS, beside the executable, the installed tree).
  static std::filesystem::path DefaultRoot();
  /// Switches to another asset root (tests, --assets): the catalogue is read again on
  /// the next request, the cache is dropped (existing handles keep their data, their
  /// release no longer touches the new cache), and pending loads resolve against the
  /// new catalogue.
  void SetRoot(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }
  const AssetCatalog& catalog();

  /// Starts loading the asset at `address`.
  AssetHandle LoadAsync(std::string_view address);
  /// Starts loading every asset carrying the label (all of them, or the load fails).
  AssetHandle LoadByLabelAsync(std::string_view label);
  /// Every asset carrying any of the labels (their union), each once, in catalogue order.
  AssetHandle LoadByLabelsAsync(const std::vector<std::string>& labels);

  /// Synchronous load for the dependencies of something already loaded (nested templates
  /// while one is being instantiated). Uses the cache when the asset is loaded, takes no
  /// reference and caches nothing. On failure returns nullptr with the reason in `error`
  /// (not logged: the caller reports it in its own context).
  std::shared_ptr<const Asset> LoadNow(std::string_view address, std::string& error);

  /// Runs the completions that are due; called once a frame by the FrameLoop.
  void PollCompletions();

  /// Drops cached assets that no load references any more (their handles were dropped
  /// without Release). Returns how many were unloaded.
  size_t UnloadUnusedAssets();

  bool IsLoaded(std::string_view address) const;
  /// References currently held on a cached asset (0 when not cached).
  int ReferenceCount(std::string_view address) const;
  size_t loadedCount() const { return loaded_.size(); }
  size_t pendingCount() const { return pending_.size(); }

 private:
  friend struct detail::AssetOperation;
  AssetLoader();
  AssetHandle Start(std::string what, std::vector<std::string> addresses, std::string emptyError);
  void Complete(const std::shared_ptr<detail::AssetOperation>& op);
  /// The cached record for an address, loading it when needed; null with `error` on failure.
  std::shared_ptr<detail::AssetRecord> Acquire(const std::string& address, std::string& error);
  /// Reads and parses the entry's file; null with the bare reason in `error` on failure.
  std::shared_ptr<const Asset> ReadAsset(const CatalogEntry& entry, std::string& error) const;
  void UnloadRecord(const std::shared_ptr<detail::AssetRecord>& record);
  void EnsureCatalog();

  std::filesystem::path root_;
  AssetCatalog catalog_;
  bool catalogLoaded_ = false;
  std::unordered_map<std::string, std::shared_ptr<detail::AssetRecord>> loaded_;
  std::vector<std::shared_ptr<detail::AssetOperation>> pending_;
};

}  // namespace engine
