// EventCenter: the process-wide publish/subscribe hub through which the level's
// components and the panels talk without holding references to each other (the
// barrier being drawn, a water source running dry, a death, stamina changes, level
// unlocks). Every event carries one float (see custom_event_type.h).
//
// Handlers run synchronously inside TriggerEvent, in subscription order, so the
// publisher sees all of their effects when the call returns. Rules a listener can rely
// on:
//   - A handler whose owner (a component or any engine object) has been destroyed is
//     never called; its subscription is dropped at the latest when its event is next
//     published. Components that forget to unsubscribe are therefore harmless.
//   - Subscribing the same method of the same object twice makes it run twice; one
//     Unsubscribe removes one of the two.
//   - A handler unsubscribed while an event is being delivered (by itself or by an
//     earlier handler) is not called for the rest of that delivery; a handler
//     subscribed during a delivery first runs at the next publication.
//   - Publishing from inside a handler delivers the inner event at once (nested); a
//     chain nested deeper than kMaxNesting is cut off with a logged error instead of
//     overflowing the stack.
//   - An exception thrown by a handler propagates to the publisher and the remaining
//     handlers of that delivery are not called.
// An event type has an entry in the table only while it has at least one subscriber.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/scene/ref.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/singleton.h"

class EventCenter : public Singleton<EventCenter> {
 public:
  using Handler = std::function<void(float)>;
  using SubscriptionId = int64_t;
  static constexpr int kMaxNesting = 32;

  /// Logs "EventCenter initialized"; the table exists from construction.
  void Init() override;

  /// Subscribes owner->method. Handlers compare equal when they name the same method
  /// on the same object, so Unsubscribe with the same pair removes it.
  template <typename C>
  void Subscribe(CustomEventType eventType, C* owner, void (C::*method)(float)) {
    static_assert(std::is_base_of_v<engine::Object, C>, "the owner must be an engine object");
    Add(
        eventType, [owner, method](float v) { (owner->*method)(v); }, static_cast<engine::Object*>(owner),
        KeyOf(owner, method));
  }
  /// Removes one subscription of owner->method; silently nothing when there is none.
  template <typename C>
  void Unsubscribe(CustomEventType eventType, C* owner, void (C::*method)(float)) {
    Remove(eventType, KeyOf(owner, method), 0);
  }

  /// Subscribes a callable. With an owner it is never called once the owner is
  /// destroyed; without one it lives until unsubscribed by the returned id.
  SubscriptionId Subscribe(CustomEventType eventType, Handler handler, const engine::Object* owner = nullptr);
  void Unsubscribe(CustomEventType eventType, SubscriptionId id);

  /// Calls every live handler of the type with value, in subscription order. No
  /// subscriber: nothing happens and nothing is logged.
  void TriggerEvent(CustomEventType eventType, float value);

  /// Whether the type has an entry (at least one subscription, live or not yet pruned).
  bool HasEntry(CustomEventType eventType) const { return _eventHandlers.count(eventType) != 0; }
  /// Subscriptions of the type whose owner is still alive.
  size_t HandlerCount(CustomEventType eventType) const;

 private:
  struct Key {
    const void* owner = nullptr;
    std::type_index ownerType = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const Key& o) const { return owner == o.owner && ownerType == o.ownerType && method == o.method; }
  };
  struct Subscription {
    Handler call;
    engine::Ref<const engine::Object> owner;
    bool hasOwner = false;
    Key key;
    SubscriptionId id = 0;
    bool removed = false;
    bool Dead() const { return removed || (hasOwner && !owner); }
  };

  template <typename C, typename M>
  static Key KeyOf(C* owner, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method), "member function pointer larger than expected");
    Key key;
    key.owner = owner;
    key.ownerType = typeid(C);
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
  }

  SubscriptionId Add(CustomEventType eventType, Handler call, const engine::Object* owner, Key key);
  /// Removes the last subscription matching key (or id when key.owner is null).
  void Remove(CustomEventType eventType, const Key& key, SubscriptionId id);
  /// Drops dead subscriptions of the type and the entry when none is left.
  void Prune(CustomEventType eventType);

  std::map<CustomEventType, std::vector<std::shared_ptr<Subscription>>> _eventHandlers;
  SubscriptionId _nextId = 1;
  int _depth = 0;
};
