// UIEvent<Args...>: the listener list behind a widget's onClick / onValueChanged.
// Listeners run in the order they were added. AddListener returns a handle for
// RemoveListener; a listener may add or remove listeners (even itself) while the
// event is being invoked: removals take effect at once, additions from the next
// Invoke on.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Handle = uint32_t;

  Handle AddListener(Listener listener) {
    Handle handle = ++lastHandle_;
    entries_.push_back({handle, std::move(listener)});
    return handle;
  }
  void RemoveListener(Handle handle) {
    for (auto& e : entries_) {
      if (e.handle == handle) e.handle = 0;
    }
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.handle = 0;
  }
  int listenerCount() const {
    int n = 0;
    for (const auto& e : entries_) n += e.handle != 0 ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].handle == 0) continue;
      Listener copy = entries_[i].listener;  // the entry may move if a listener adds more
      copy(args...);
    }
    if (--depth_ == 0) {
      std::erase_if(entries_, [](const Entry& e) { return e.handle == 0; });
    }
  }

 private:
  struct Entry {
    Handle handle;
    Listener listener;
  };
  std::vector<Entry> entries_;
  Handle lastHandle_ = 0;
  int depth_ = 0;
};

}  // namespace engine
