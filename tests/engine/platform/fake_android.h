// A stand-in for Android as the vibration sees it: the engine's player class with its
// activity, the activity's vibrator service, the platform's API level and its one-shot
// effects. Objects are handles; every call is written down ("vibrator.vibrate(long:800)")
// and every object still held is in `live`, so a test sees what was never released.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace engine::testing {

class FakeAndroid : public NativeService {
 public:
  int32_t sdkInt = 30;
  bool hasVibrator = true;
  std::set<std::string> failing;  // methods that throw as the platform would
  std::vector<std::string> calls;
  std::map<uint64_t, std::string> live;  // handle -> what it is

  bool HasClass(const std::string& name) const override {
    return name == NativeBridge::kPlayerClass || name == "android.os.Build$VERSION" ||
           name == "android.os.VibrationEffect";
  }
  NativeValue GetStaticField(const std::string& className, const std::string& field) override {
    if (className == NativeBridge::kPlayerClass && field == "currentActivity") return Make("activity");
    if (className == "android.os.Build$VERSION" && field == "SDK_INT") return sdkInt;
    throw NativeCallError("NoSuchFieldError: " + field);
  }
  NativeValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<NativeValue>& args) override {
    Note("VibrationEffect", method, args);
    if (className == "android.os.VibrationEffect" && method == "createOneShot") return Make("effect");
    throw NativeCallError("NoSuchMethodError: " + method);
  }
  NativeValue CallMethod(NativeObjectHandle object, const std::string& method,
                         const std::vector<NativeValue>& args) override {
    if (!live.contains(object.id)) throw NativeCallError("a released object was used");
    Note(live[object.id], method, args);
    if (failing.contains(method)) throw NativeCallError("IllegalArgumentException in " + method);
    if (method == "getSystemService") return hasVibrator ? Make("vibrator") : NativeObjectHandle{};
    return {};
  }
  void ReleaseObject(NativeObjectHandle object) override { live.erase(object.id); }

 private:
  NativeValue Make(const std::string& what) {
    live[++next_] = what;
    return NativeObjectHandle{next_};
  }
  void Note(const std::string& who, const std::string& method, const std::vector<NativeValue>& args) {
    std::string line = who + "." + method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      const auto* o = std::get_if<NativeObjectHandle>(&args[i]);
      line += (i ? "," : "") + (o ? "object:" + live[o->id] : DescribeNativeValue(args[i]));
    }
    calls.push_back(line + ")");
  }
  uint64_t next_ = 0;
};

}  // namespace engine::testing
