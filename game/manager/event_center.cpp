/*
 * Keeps a list of shared subscription records per event type and passes a float to them
 * synchronously. Both Subscribe forms end in Add and both Unsubscribe forms in Remove, which tells
 * them apart by whether the key has an owner. TriggerEvent walks a copy of the list, so a removal
 * has to mark the shared record as well as take it off the list.
 */
#include "game/manager/event_center.h"

#include <algorithm>

#include "engine/core/log.h"

void EventCenter::Init() { engine::Log::Info("EventCenter initialized"); }

EventCenter::SubscriptionId EventCenter::Subscribe(CustomEventType eventType, Handler handler,
                                                   const engine::Object* owner) {
  return Add(eventType, std::move(handler), owner, Key{});
}

void EventCenter::Unsubscribe(CustomEventType eventType, SubscriptionId id) { Remove(eventType, Key{}, id); }

EventCenter::SubscriptionId EventCenter::Add(CustomEventType eventType, Handler call, const engine::Object* owner,
                                             Key key) {
  engine::Log::Info("Subscribe event: {}", ToString(eventType));
  auto sub = std::make_shared<Subscription>();
  sub->call = std::move(call);
  sub->owner = owner;
  // A destroyed owner reads as null, just like an owner that was never given. This flag keeps the
  // two apart, so ownerless subscriptions never count as dead.
  sub->hasOwner = owner != nullptr;
  sub->key = key;
  sub->id = _nextId++;
  _eventHandlers[eventType].push_back(sub);
  return sub->id;
}

void EventCenter::Remove(CustomEventType eventType, const Key& key, SubscriptionId id) {
  auto entry = _eventHandlers.find(eventType);
  if (entry == _eventHandlers.end()) return;
  auto& list = entry->second;
  // The most recent matching subscription goes, as with a multicast delegate.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Subscription& sub = **it;
    const bool match = key.owner ? (sub.key == key) : (!sub.key.owner && sub.id == id);
    if (match && !sub.removed) {
      // A delivery in progress may still hold this record in its snapshot; the flag is what makes
      // it skip the call.
      sub.removed = true;
      list.erase(std::next(it).base());
      break;
    }
  }
  if (list.empty()) _eventHandlers.erase(entry);
}

void EventCenter::TriggerEvent(CustomEventType eventType, float value) {
  auto entry = _eventHandlers.find(eventType);
  if (entry == _eventHandlers.end()) return;
  // The depth is shared by all event types. With a limit of 32, the 33rd nested delivery finds
  // _depth at 32 and is refused.
  if (_depth >= kMaxNesting) {
    engine::Log::Error("EventCenter: {} published {} levels deep inside its own handlers; not delivered",
                       ToString(eventType), _depth);
    return;
  }
  // Deliver to the subscriptions present now; the list itself may change underneath.
  const std::vector<std::shared_ptr<Subscription>> snapshot = entry->second;
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    // Counting down in the destructor restores the depth even when a handler throws.
    ~Depth() { --d; }
  } depth(_depth);
  bool sawDead = false;
  for (const auto& sub : snapshot) {
    if (sub->Dead()) {
      sawDead = true;
      continue;
    }
    sub->call(value);
  }
  if (sawDead) Prune(eventType);
}

size_t EventCenter::HandlerCount(CustomEventType eventType) const {
  auto entry = _eventHandlers.find(eventType);
  if (entry == _eventHandlers.end()) return 0;
  return static_cast<size_t>(
      std::count_if(entry->second.begin(), entry->second.end(), [](const auto& s) { return !s->Dead(); }));
}

void EventCenter::Prune(CustomEventType eventType) {
  // Looked up afresh, because handlers may have changed the list or erased the entry during the
  // delivery.
  auto entry = _eventHandlers.find(eventType);
  if (entry == _eventHandlers.end()) return;
  auto& list = entry->second;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s->Dead(); }), list.end());
  if (list.empty()) _eventHandlers.erase(entry);
}
