// A stand-in for the Android native service: it has the class "aa.b.c.a" (or not),
// records every static call with its boxed arguments, can make a method throw, and
// sends messages back through the bridge as the real service would.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace sdk_test {

struct NativeCall {
  std::string className, method;
  std::vector<engine::NativeValue> args;
};

class FakeNativeService : public engine::NativeService {
 public:
  std::set<std::string> classes{"aa.b.c.a"};
  std::set<std::string> failing;  // methods that throw
  std::vector<NativeCall> calls;

  bool HasClass(const std::string& className) const override { return classes.contains(className); }
  engine::NativeValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<engine::NativeValue>& args) override {
    if (failing.contains(method)) throw engine::NativeCallError("java.lang.NoSuchMethodError: " + method);
    calls.push_back({className, method, args});
    return {};
  }

  std::vector<NativeCall> Calls(const std::string& method) const {
    std::vector<NativeCall> out;
    for (const auto& c : calls)
      if (c.method == method) out.push_back(c);
    return out;
  }
  /// The boxed arguments of a call as "int:3,string:abc".
  static std::string Args(const NativeCall& c) {
    std::string s;
    for (const auto& a : c.args) s += (s.empty() ? "" : ",") + engine::DescribeNativeValue(a);
    return s;
  }
  void Reply(const std::string& method, const std::string& argument) {
    engine::NativeBridge::SendMessage("ZorvUtils", method, argument);
  }
};

}  // namespace sdk_test
