// Ref<T>: a weak handle to an engine Object (pointer + liveness token). This is how
// anything keeps a reference across frames; raw pointers live only inside one call.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/scene/object.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}           // NOLINT: a null Ref reads naturally
  Ref(T* target) : ptr_(target) {  // NOLINT: taking a Ref of a live object is the common case
    if (target) token_ = static_cast<const Object*>(target)->LifeTokenPtr();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}  // NOLINT

  /// The target, or nullptr when it is gone (or was never set).
  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  template <typename U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<const LifeToken> token_;
};

}  // namespace engine
