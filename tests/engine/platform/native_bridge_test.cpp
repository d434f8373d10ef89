/*
 * Exercises the native bridge in both directions: calls that go out through the service given to
 * SetService, and messages that come in through SendMessage and wait until DeliverMessages hands
 * them to a scene. The fake services write calls and releases down, so the tests compare plain
 * text and ids. The installed service is shared by the whole process, so a test that installs one
 * ends by setting it back to null.
 */
#include "engine/platform/native_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/platform/native_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// It must be a Component so that a GameObject can hold it, and a NativeMessageTarget so that
// delivery can reach it; got keeps the messages in arrival order.
class Receiver : public Component, public NativeMessageTarget {
 public:
  std::vector<std::string> got;
  void ReceiveNativeMessage(const std::string& method, const std::string& argument) override {
    got.push_back(method + ":" + argument);
  }
};

// Knows the single class a.B and leaves the object methods to the base class, which the test of
// native objects relies on.
class OneClassService : public NativeService {
 public:
  std::vector<std::string> calls;
  bool HasClass(const std::string& name) const override { return name == "a.B"; }
  NativeValue CallStatic(const std::string&, const std::string& method, const std::vector<NativeValue>& args) override {
    // Thrown before the line is recorded, so a failed call leaves no entry in calls.
    if (method == "boom") throw NativeCallError("native exception");
    std::string line = method;
    for (const auto& a : args) line += " " + DescribeNativeValue(a);
    calls.push_back(line);
    return int32_t{7};
  }
};

TEST(NativeBridge, WithoutAServiceNoClassOpens) {
  NativeBridge::SetService(nullptr);
  EXPECT_THROW(NativeClass::Open("a.B"), NativeCallError);
}

TEST(NativeBridge, CallsCarryBoxedArgumentsAndFailuresThrow) {
  auto service = std::make_shared<OneClassService>();
  NativeBridge::SetService(service);
  EXPECT_THROW(NativeClass::Open("other.C"), NativeCallError);
  NativeClass c = NativeClass::Open("a.B");
  // The exact type of each argument decides its label in the recorded text: int64_t{9} comes out
  // as long:9, where a bare 9 would be an int.
  const NativeValue v = c.CallStatic("eventLevel", {int32_t{3}, std::string("start"), 2.5f, int64_t{9}, true});
  EXPECT_EQ(std::get<int32_t>(v), 7);
  ASSERT_EQ(service->calls.size(), 1u);
  EXPECT_EQ(service->calls[0], "eventLevel int:3 string:start float:2.5 long:9 bool:true");
  EXPECT_THROW(c.CallStatic("boom"), NativeCallError);
  NativeBridge::SetService(nullptr);
  // The class was opened while the service was still there; having it open does not keep calls
  // working.
  EXPECT_THROW(c.CallStatic("eventLevel"), NativeCallError) << "the service went away";
}

// Objects handed out by the native side: a static field gives one, a method of it is
// called by handle, and each is released exactly once, when its owner goes or is
// reassigned; the native null gives an empty owner.
class ObjectService : public OneClassService {
 public:
  std::vector<uint64_t> released;
  NativeValue GetStaticField(const std::string&, const std::string& field) override {
    // The native null does not advance next, so it uses up no id and no release is expected for
    // it.
    if (field == "nothing") return NativeObjectHandle{};
    return NativeObjectHandle{++next};
  }
  NativeValue CallMethod(NativeObjectHandle object, const std::string& method,
                         const std::vector<NativeValue>&) override {
    calls.push_back(method + " on " + std::to_string(object.id));
    return std::string("ok");
  }
  void ReleaseObject(NativeObjectHandle object) override { released.push_back(object.id); }
  uint64_t next = 0;
};

TEST(NativeBridge, NativeObjectsAreCalledByHandleAndReleasedOnce) {
  // This service does not override GetStaticField, so the base class answers and its answer is a
  // throw.
  NativeBridge::SetService(std::make_shared<OneClassService>());
  EXPECT_THROW(NativeClass::Open("a.B").GetStatic("currentActivity"), NativeCallError) << "a service without objects";
  auto service = std::make_shared<ObjectService>();
  NativeBridge::SetService(service);
  NativeClass c = NativeClass::Open("a.B");
  {
    NativeObject first(c.GetStatic("currentActivity"));
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(std::get<std::string>(first.Call("getSystemService")), "ok");
    EXPECT_EQ(service->calls.back(), "getSystemService on 1");
    // The move hands id 1 over and leaves first empty, so only one of the two owners releases it.
    NativeObject moved(std::move(first));
    EXPECT_FALSE(first.valid());
    moved = NativeObject(c.GetStatic("currentActivity"));  // releases 1, takes 2
    EXPECT_EQ(service->released, (std::vector<uint64_t>{1}));
    EXPECT_FALSE(NativeObject(c.GetStatic("nothing")).valid());
    EXPECT_THROW(NativeObject().Call("vibrate"), NativeCallError);
  }
  // Leaving the block releases 2 through moved. The emptied first and the owner of the native null
  // add nothing to the list.
  EXPECT_EQ(service->released, (std::vector<uint64_t>{1, 2}));
  NativeBridge::SetService(nullptr);
}

TEST(NativeBridge, MessagesFromAnyThreadArriveInOrderOnDelivery) {
  Scene scene;
  GameObject* go = scene.CreateGameObject("ZorvUtils");
  auto* r = go->AddComponent<Receiver>();
  std::thread native([] {
    for (int i = 0; i < 3; ++i) NativeBridge::SendMessage("ZorvUtils", "m", std::to_string(i));
  });
  // Joining first makes sure all three messages are queued before the checks, so an empty got
  // means they are waiting, not late.
  native.join();
  EXPECT_TRUE(r->got.empty()) << "nothing before the main loop delivers";
  EXPECT_EQ(NativeBridge::PendingMessages(), 3u);
  NativeBridge::DeliverMessages(scene);
  EXPECT_EQ(r->got, (std::vector<std::string>{"m:0", "m:1", "m:2"}));
  LogCapture log;
  NativeBridge::SendMessage("Missing", "m", "x");
  NativeBridge::DeliverMessages(scene);
  EXPECT_TRUE(log.Contains("has no receiver"));
  // A message without a receiver is logged and dropped; it does not stay queued for a later
  // delivery.
  EXPECT_EQ(NativeBridge::PendingMessages(), 0u);
}

}  // namespace
}  // namespace engine
