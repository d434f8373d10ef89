/*
 * Ties a native handle to a weak reference to the service that was current when it arrived; calls
 * and the release both lock that reference first, and an id of 0 marks the empty state.
 */
#include "engine/platform/native_object.h"

namespace engine {

NativeObject::NativeObject(const NativeValue& value) {
  if (const auto* h = std::get_if<NativeObjectHandle>(&value); h && h->id != 0) {
    handle_ = *h;
    service_ = NativeBridge::Service();
  }
}

NativeObject::~NativeObject() { Reset(); }

NativeObject::NativeObject(NativeObject&& other) noexcept
    : handle_(other.handle_), service_(std::move(other.service_)) {
  // Only the id tells who releases, so the source has to be zeroed or both destructors would
  // release the same object.
  other.handle_ = {};
}

NativeObject& NativeObject::operator=(NativeObject&& other) noexcept {
  if (this != &other) {
    // The object held so far is released first, because the next line overwrites its handle.
    Reset();
    handle_ = other.handle_;
    service_ = std::move(other.service_);
    other.handle_ = {};
  }
  return *this;
}

NativeValue NativeObject::Call(const std::string& method, const std::vector<NativeValue>& args) const {
  if (!valid()) throw NativeCallError("call of " + method + " on a null object");
  auto service = service_.lock();
  if (!service) throw NativeCallError("call of " + method + " after the native service went away");
  return service->CallMethod(handle_, method, args);
}

void NativeObject::Reset() {
  if (!valid()) return;
  if (auto service = service_.lock()) {
    try {
      service->ReleaseObject(handle_);
    } catch (const std::exception&) {
      // Nothing to do about a failed release; the handle is given up either way.
    }
  }
  handle_ = {};
  service_.reset();
}

}  // namespace engine
