// NativeObject: owns one object of the native side (a JNI local reference on Android)
// for as long as it lives, calls its methods, and releases it through the service when
// it goes, so that a chain of calls (activity -> system service -> effect) leaves
// nothing behind. Move-only. An empty NativeObject stands for the native null.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace engine {

class NativeObject {
 public:
  NativeObject() = default;
  /// Takes over the object a call returned; empty unless `value` holds a live handle.
  explicit NativeObject(const NativeValue& value);
  ~NativeObject();
  NativeObject(NativeObject&& other) noexcept;
  NativeObject& operator=(NativeObject&& other) noexcept;
  NativeObject(const NativeObject&) = delete;
  NativeObject& operator=(const NativeObject&) = delete;

  bool valid() const { return handle_.id != 0; }
  explicit operator bool() const { return valid(); }
  /// The handle, to pass the object as an argument (it stays owned here).
  NativeObjectHandle handle() const { return handle_; }

  /// Calls a method; throws NativeCallError (also on an empty object or a service gone).
  NativeValue Call(const std::string& method, const std::vector<NativeValue>& args = {}) const;
  /// Releases the object now; empty afterwards.
  void Reset();

 private:
  NativeObjectHandle handle_;
  // The service that handed it out: release goes back there even if another is plugged in.
  std::weak_ptr<NativeService> service_;
};

}  // namespace engine
