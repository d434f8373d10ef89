// A list of listeners for one kind of track notification (start, interrupt, end,
// complete). Add returns an id for Remove; listeners may add or remove listeners,
// including themselves, while being notified. Owned by TrackEntry and AnimationState.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class TrackEntry;

class TrackEvent {
 public:
  using Listener = std::function<void(TrackEntry&)>;

  int Add(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void Remove(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void Clear() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  size_t count() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(TrackEntry& entry) {
    // Listeners added now wait for the next notification; removed ones are skipped.
    size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!listeners_[i].fn) continue;
      Listener fn = listeners_[i].fn;  // the call may remove (and so reset) the stored copy
      fn(entry);
    }
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace engine
