/*
 * Tests the event hub: who is called on a publication, in what order, and when a subscription
 * ends. Listener components record each payload they get and add their label to a list shared by
 * the fixture, so a test can check both the values and the order across objects. Subscriptions are
 * made by method, by callable, or by callable with an owner. Several tests change the hub or
 * destroy owners while a delivery is running, which is where the order of steps matters most.
 */
#include "game/manager/event_center.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_fixture.h"

using engine::LogLevel;

namespace {

// Points at the running fixture's calls list, since a component created by the scene has no link
// to the fixture. It is null between tests, so OnEvent checks it first.
std::vector<std::string>* g_calls = nullptr;

class Listener : public engine::Component {
 public:
  std::string label;
  std::vector<float> got;
  void OnEvent(float v) {
    got.push_back(v);
    if (g_calls) g_calls->push_back(label);
  }
  // Stores the payload negated, so that a test can tell which of the two methods ran, and leaves
  // the shared list alone.
  void Other(float v) { got.push_back(-v); }
};

struct EventCenterTest : game::test::GameFixture {
  EventCenterTest() { g_calls = &calls; }
  // Cleared before the calls member is destroyed, so the global never points at a dead list.
  ~EventCenterTest() override { g_calls = nullptr; }
  Listener* Make(const std::string& label) {
    auto* l = scene.CreateGameObject(label)->AddComponent<Listener>();
    l->label = label;
    return l;
  }
  EventCenter& hub = *EventCenter::Instance();
  std::vector<std::string> calls;
  static constexpr auto kDie = CustomEventType::Die;
};

}  // namespace

TEST_F(EventCenterTest, HandlersRunInSubscriptionOrderWithThePayload) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  // b subscribes first although a was created first, so the expected order b, a can come only from
  // the subscriptions.
  hub.Subscribe(CustomEventType::SelectLevel, b, &Listener::OnEvent);
  hub.Subscribe(CustomEventType::SelectLevel, a, &Listener::OnEvent);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Subscribe event: SelectLevel"));
  hub.TriggerEvent(CustomEventType::SelectLevel, 7.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(a->got, std::vector<float>{7.0f});
  // Other types are not delivered to them.
  hub.TriggerEvent(CustomEventType::UseStamina, 3.0f);
  EXPECT_EQ(a->got.size(), 1u);
}

TEST_F(EventCenterTest, PublishingWithoutSubscribersDoesNothingAndLogsNothing) {
  // Removes lines logged during setup, so that an empty log speaks for the publication alone.
  log.Clear();
  hub.TriggerEvent(CustomEventType::LevelFinished, 1.0f);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(hub.HasEntry(CustomEventType::LevelFinished));
}

TEST_F(EventCenterTest, ADestroyedComponentIsNeverCalledAndItsSubscriptionIsDropped) {
  Listener* gone = Make("gone");
  Listener* queued = Make("queued");
  Listener* kept = Make("kept");
  hub.Subscribe(kDie, gone, &Listener::OnEvent);
  hub.Subscribe(kDie, queued, &Listener::OnEvent);
  hub.Subscribe(kDie, kept, &Listener::OnEvent);
  scene.DestroyImmediate(&gone->gameObject());
  scene.Destroy(&queued->gameObject());
  loop.RunFrame();  // the queued destroy happens at the end of the frame
  // The count already leaves out both destroyed owners, before anything has been published.
  EXPECT_EQ(hub.HandlerCount(kDie), 1u);
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"kept"});

  // Once the last owner goes too, publishing prunes the entry.
  scene.DestroyImmediate(&kept->gameObject());
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(hub.HasEntry(kDie));
}

// Subscriptions are not merged: the same method added twice gets the payload twice. Unsubscribe by
// method removes one match per call, so the 2.0 arrives once through OnEvent and once, negated,
// through Other.
TEST_F(EventCenterTest, SubscribingTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
  Listener* a = Make("a");
  hub.Subscribe(kDie, a, &Listener::OnEvent);
  hub.Subscribe(kDie, a, &Listener::OnEvent);
  hub.Subscribe(kDie, a, &Listener::Other);  // another method of the same object is another handler
  hub.TriggerEvent(kDie, 1.0f);
  EXPECT_EQ(a->got, (std::vector<float>{1.0f, 1.0f, -1.0f}));
  a->got.clear();
  hub.Unsubscribe(kDie, a, &Listener::OnEvent);
  hub.TriggerEvent(kDie, 2.0f);
  EXPECT_EQ(a->got, (std::vector<float>{2.0f, -2.0f}));
}

// An entry exists only while its type has a handler. Unsubscribing something that was never added
// must neither create an entry nor remove another object's handler.
TEST_F(EventCenterTest, TheEntryGoesWithTheLastHandlerAndComesBackWithTheNext) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  hub.Unsubscribe(kDie, a, &Listener::OnEvent);  // nothing subscribed: silently ignored
  hub.Subscribe(kDie, a, &Listener::OnEvent);
  hub.Unsubscribe(kDie, b, &Listener::OnEvent);  // not subscribed: ignored, a stays
  EXPECT_TRUE(hub.HasEntry(kDie));
  hub.Unsubscribe(kDie, a, &Listener::OnEvent);
  EXPECT_FALSE(hub.HasEntry(kDie));
  hub.Subscribe(kDie, b, &Listener::OnEvent);
  EXPECT_TRUE(hub.HasEntry(kDie));
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

TEST_F(EventCenterTest, ChangesMadeDuringADeliveryFollowWhatAListenerExpects) {
  Listener* later = Make("later");
  Listener* added = Make("added");
  int selfRuns = 0;
  // Declared before the subscription because the lambda captures it by reference: the id is
  // assigned when Subscribe returns, and the handler reads it only later, during a publication.
  EventCenter::SubscriptionId self = 0;
  self = hub.Subscribe(kDie, [&](float) {
    ++selfRuns;
    hub.Unsubscribe(kDie, self);                       // itself: runs this once only
    hub.Unsubscribe(kDie, later, &Listener::OnEvent);  // a later handler: not called now
    hub.Subscribe(kDie, added, &Listener::OnEvent);    // a new one: from the next publication
  });
  hub.Subscribe(kDie, later, &Listener::OnEvent);
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(selfRuns, 1);
  // Neither the removed handler nor the new one ran in the first delivery. The second reaches only
  // the added listener, and just once, because the handler that subscribes it has gone.
  EXPECT_TRUE(calls.empty());
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(selfRuns, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"added"});
}

TEST_F(EventCenterTest, AHandlerThatDestroysALaterOwnerKeepsItFromBeingCalled) {
  Listener* victim = Make("victim");
  // The owner has to be checked right before its own call; a check made once at the start of the
  // delivery would still find the victim alive. The lambda uses the raw pointer, so this event may
  // be published only once here.
  hub.Subscribe(kDie, [&](float) { scene.DestroyImmediate(&victim->gameObject()); });
  hub.Subscribe(kDie, victim, &Listener::OnEvent);
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, PublishingInsideAHandlerDeliversAtOnceAndARunawayChainIsCut) {
  std::vector<std::string> order;
  hub.Subscribe(CustomEventType::WaterSpawnerEnd, [&](float) {
    order.push_back("outer begin");
    hub.TriggerEvent(CustomEventType::Die, 0.0f);
    order.push_back("outer end");
  });
  hub.Subscribe(CustomEventType::Die, [&](float) { order.push_back("inner"); });
  hub.TriggerEvent(CustomEventType::WaterSpawnerEnd, 0.0f);
  // The inner delivery finishes before the outer handler goes on, so nested events are not queued.
  EXPECT_EQ(order, (std::vector<std::string>{"outer begin", "inner", "outer end"}));

  int depth = 0;
  // This handler has no end condition of its own; only the hub's nesting limit stops it. It runs
  // kMaxNesting times, and the publication one level deeper is logged instead of delivered.
  hub.Subscribe(CustomEventType::StartStaminaAnim, [&](float) {
    ++depth;
    hub.TriggerEvent(CustomEventType::StartStaminaAnim, 0.0f);
  });
  hub.TriggerEvent(CustomEventType::StartStaminaAnim, 0.0f);
  EXPECT_EQ(depth, EventCenter::kMaxNesting);
  EXPECT_TRUE(log.Contains("StartStaminaAnim published 32 levels deep"));
  // The hub is usable afterwards.
  order.clear();
  hub.TriggerEvent(CustomEventType::Die, 0.0f);
  EXPECT_EQ(order, std::vector<std::string>{"inner"});
}

TEST_F(EventCenterTest, AnExceptionReachesThePublisherAndStopsTheRest) {
  Listener* after = Make("after");
  hub.Subscribe(kDie, [](float) { throw std::runtime_error("handler failed"); });
  hub.Subscribe(kDie, after, &Listener::OnEvent);
  EXPECT_THROW(hub.TriggerEvent(kDie, 0.0f), std::runtime_error);
  EXPECT_TRUE(calls.empty());
  // Nesting bookkeeping survived the throw.
  int runs = 0;
  // Uses another event type because the throwing handler is still subscribed to kDie.
  hub.Subscribe(CustomEventType::UseStamina, [&](float) { ++runs; });
  hub.TriggerEvent(CustomEventType::UseStamina, 0.0f);
  EXPECT_EQ(runs, 1);
}

TEST_F(EventCenterTest, ACallableWithAnOwnerDiesWithIt) {
  Listener* owner = Make("owner");
  int runs = 0;
  // The third argument ties the lambda to a component's life. After the owner is destroyed, the
  // next publication skips the lambda and drops the entry, so runs stays at 1.
  hub.Subscribe(
      kDie, [&](float) { ++runs; }, owner);
  hub.TriggerEvent(kDie, 0.0f);
  scene.DestroyImmediate(&owner->gameObject());
  hub.TriggerEvent(kDie, 0.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(hub.HasEntry(kDie));
}
