// AssetHandle: the caller's side of one asynchronous load (one address, or every asset
// carrying some labels), returned by AssetLoader::LoadAsync / LoadByLabelAsync.
// Copies share the same load. The load completes on the main loop in a later frame
// (inside AssetLoader::PollCompletions); then IsDone() holds, and either Succeeded()
// with the assets, or it failed with error() saying why (the error is also logged).
//
// Reference counting: each load holds one reference on every asset it loaded. Release()
// gives them back (once, from any copy); when an asset's last reference goes it is
// unloaded at once. A handle whose copies are all dropped without Release also gives
// its references back, but the asset stays cached until AssetLoader::UnloadUnusedAssets.
// After Release the handle is invalid and its accessors read empty.
//
// Awaitable from a routine: `AssetHandle h = co_await loader.LoadAsync("Line");` resumes
// after the frame's update in which the load completed (at once when it already has).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/routine.h"

namespace engine {

class AssetHandle;

namespace detail {
/// A cached asset and the number of unreleased loads holding it. Owned by the loader's
/// cache and by the loads; the loader drops its share when the count reaches 0.
struct AssetRecord {
  std::shared_ptr<const Asset> asset;
  int refs = 0;
};

struct AssetOperation {
  enum class Status { Pending, Succeeded, Failed };
  ~AssetOperation();
  Status status = Status::Pending;
  std::string address;                 // what was asked for: an address, or "label:a,b"
  std::vector<std::string> addresses;  // what it loads
  int64_t requestFrame = 0;
  std::string error;
  bool released = false;
  std::vector<std::shared_ptr<const Asset>> assets;
  std::vector<std::shared_ptr<AssetRecord>> records;
  std::vector<std::function<void(const AssetHandle&)>> callbacks;
  void DropReferences(bool unloadNow);
};
}  // namespace detail

class AssetHandle {
 public:
  AssetHandle() = default;

  /// Refers to a load that has not been released.
  bool IsValid() const { return op_ && !op_->released; }
  bool IsDone() const { return op_ && op_->status != detail::AssetOperation::Status::Pending; }
  bool Succeeded() const { return IsValid() && op_->status == detail::AssetOperation::Status::Succeeded; }
  bool Failed() const { return op_ && op_->status == detail::AssetOperation::Status::Failed; }
  /// Why the load failed; empty otherwise.
  const std::string& error() const;
  /// The address asked for ("label:config" for a label load).
  const std::string& address() const;

  /// Every loaded asset (one for an address load, in catalogue order for a label load).
  const std::vector<std::shared_ptr<const Asset>>& assets() const;
  /// The first asset, or nullptr (pending, failed, released).
  const Asset* asset() const;
  /// The first asset's bytes, or "".
  const std::string& text() const;
  /// The first asset's parsed JSON, or null.
  const nlohmann::json& json() const;

  /// Runs the callback on the main loop when the load completes; at once when it
  /// already has. Not called for a load released before it completed.
  void Completed(std::function<void(const AssetHandle&)> callback) const;
  /// Gives the load's references back; a second release is a logged no-op.
  void Release();

  bool operator==(const AssetHandle& other) const { return op_ == other.op_; }

 private:
  friend class AssetLoader;
  explicit AssetHandle(std::shared_ptr<detail::AssetOperation> op) : op_(std::move(op)) {}
  std::shared_ptr<detail::AssetOperation> op_;
};

/// Makes `co_await handle` work inside an engine::Routine.
struct AssetAwaiter {
  AssetHandle handle;
  bool await_ready() const { return handle.IsDone() || !handle.IsValid(); }
  void await_suspend(Routine::Handle routine) {
    AssetHandle watched = handle;
    WaitUntil([watched] { return watched.IsDone() || !watched.IsValid(); }).await_suspend(routine);
  }
  AssetHandle await_resume() const { return handle; }
};
inline AssetAwaiter operator co_await(const AssetHandle& handle) { return AssetAwaiter{handle}; }

}  // namespace engine
