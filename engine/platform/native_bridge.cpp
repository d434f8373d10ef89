#include "engine/platform/native_bridge.h"

#include <fmt/format.h>

#include <deque>
#include <mutex>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct Message {
  std::string object, method, argument;
};

struct BridgeState {
  std::mutex mutex;
  std::shared_ptr<NativeService> service;
  std::deque<Message> messages;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

}  // namespace

void NativeBridge::SetService(std::shared_ptr<NativeService> service) {
  std::lock_guard lock(State().mutex);
  State().service = std::move(service);
}

std::shared_ptr<NativeService> NativeBridge::Service() {
  std::lock_guard lock(State().mutex);
  return State().service;
}

void NativeBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
  std::lock_guard lock(State().mutex);
  State().messages.push_back({objectName, method, argument});
}

size_t NativeBridge::PendingMessages() {
  std::lock_guard lock(State().mutex);
  return State().messages.size();
}

void NativeBridge::DeliverMessages(Scene& scene) {
  std::deque<Message> due;
  {
    std::lock_guard lock(State().mutex);
    due.swap(State().messages);
  }
  for (const Message& m : due) {
    GameObject* go = scene.Find(m.object);
    bool delivered = false;
    if (go) {
      for (const auto& c : go->components()) {
        if (auto* target = dynamic_cast<NativeMessageTarget*>(c.get())) {
          target->ReceiveNativeMessage(m.method, m.argument);
          delivered = true;
        }
      }
    }
    if (!delivered) Log::Warning("native message {} for '{}' has no receiver; dropped", m.method, m.object);
  }
}

NativeClass NativeClass::Open(const std::string& className) {
  auto service = NativeBridge::Service();
  if (!service || !service->HasClass(className)) throw NativeCallError("class not found: " + className);
  return NativeClass(className);
}

NativeValue NativeClass::CallStatic(const std::string& method, const std::vector<NativeValue>& args) const {
  auto service = NativeBridge::Service();
  if (!service || !service->HasClass(name_)) throw NativeCallError("class not found: " + name_);
  return service->CallStatic(name_, method, args);
}

NativeValue NativeService::GetStaticField(const std::string& className, const std::string& field) {
  throw NativeCallError("no static field " + className + "." + field + " (the service knows no objects)");
}

NativeValue NativeService::CallMethod(NativeObjectHandle /*object*/, const std::string& method,
                                      const std::vector<NativeValue>& /*args*/) {
  throw NativeCallError("no method " + method + " (the service knows no objects)");
}

void NativeService::ReleaseObject(NativeObjectHandle /*object*/) {}

NativeValue NativeClass::GetStatic(const std::string& field) const {
  auto service = NativeBridge::Service();
  if (!service || !service->HasClass(name_)) throw NativeCallError("class not found: " + name_);
  return service->GetStaticField(name_, field);
}

std::string DescribeNativeValue(const NativeValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "void"; }
    std::string operator()(bool b) const { return b ? "bool:true" : "bool:false"; }
    std::string operator()(int32_t i) const { return fmt::format("int:{}", i); }
    std::string operator()(int64_t i) const { return fmt::format("long:{}", i); }
    std::string operator()(float f) const { return fmt::format("float:{}", f); }
    std::string operator()(double d) const { return fmt::format("double:{}", d); }
    std::string operator()(const std::string& s) const { return "string:" + s; }
    std::string operator()(NativeObjectHandle o) const { return fmt::format("object:{}", o.id); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace engine
