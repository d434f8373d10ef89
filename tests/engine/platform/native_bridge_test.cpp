#include "engine/platform/native_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

class Receiver : public Component, public NativeMessageTarget {
 public:
  std::vector<std::string> got;
  void ReceiveNativeMessage(const std::string& method, const std::string& argument) override {
    got.push_back(method + ":" + argument);
  }
};

class OneClassService : public NativeService {
 public:
  std::vector<std::string> calls;
  bool HasClass(const std::string& name) const override { return name == "a.B"; }
  NativeValue CallStatic(const std::string&, const std::string& method, const std::vector<NativeValue>& args) override {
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
  const NativeValue v = c.CallStatic("eventLevel", {int32_t{3}, std::string("start"), 2.5f, int64_t{9}, true});
  EXPECT_EQ(std::get<int32_t>(v), 7);
  ASSERT_EQ(service->calls.size(), 1u);
  EXPECT_EQ(service->calls[0], "eventLevel int:3 string:start float:2.5 long:9 bool:true");
  EXPECT_THROW(c.CallStatic("boom"), NativeCallError);
  NativeBridge::SetService(nullptr);
  EXPECT_THROW(c.CallStatic("eventLevel"), NativeCallError) << "the service went away";
}

TEST(NativeBridge, MessagesFromAnyThreadArriveInOrderOnDelivery) {
  Scene scene;
  GameObject* go = scene.CreateGameObject("ZorvUtils");
  auto* r = go->AddComponent<Receiver>();
  std::thread native([] {
    for (int i = 0; i < 3; ++i) NativeBridge::SendMessage("ZorvUtils", "m", std::to_string(i));
  });
  native.join();
  EXPECT_TRUE(r->got.empty()) << "nothing before the main loop delivers";
  EXPECT_EQ(NativeBridge::PendingMessages(), 3u);
  NativeBridge::DeliverMessages(scene);
  EXPECT_EQ(r->got, (std::vector<std::string>{"m:0", "m:1", "m:2"}));
  LogCapture log;
  NativeBridge::SendMessage("Missing", "m", "x");
  NativeBridge::DeliverMessages(scene);
  EXPECT_TRUE(log.Contains("has no receiver"));
  EXPECT_EQ(NativeBridge::PendingMessages(), 0u);
}

}  // namespace
}  // namespace engine
