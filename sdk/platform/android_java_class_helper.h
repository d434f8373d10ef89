// The native bridge's single entry for static calls on the native service class
// ("aa.b.c.a"). The class handle is opened on the first call and kept for the run.
// A failure (no class, no method, a native exception) never reaches the caller: it is
// written to the console error log as "JNI Call Error" and the call returns (the typed
// form returns T's default).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

class AndroidJavaClassHelper {
 public:
  static void CallStatic(const std::string& methodName, const std::vector<engine::NativeValue>& args = {});

  template <typename T>
  static T CallStatic(const std::string& methodName, const std::vector<engine::NativeValue>& args = {}) {
    engine::NativeValue v = CallStaticValue(methodName, args);
    if (const T* t = std::get_if<T>(&v)) return *t;
    return T{};
  }

  static std::optional<engine::NativeClass>& Instance() { return _instance; }
  /// The length of the default vibration (asked for with milliseconds below 0).
  static constexpr int64_t kDefaultVibrationMilliseconds = 400;
  /// Asks the current activity's vibrator service for one vibration of that many
  /// milliseconds (below 0: the default one).
  static void CallSystemVibrator(long long milliseconds);

 private:
  static engine::NativeValue CallStaticValue(const std::string& methodName,
                                             const std::vector<engine::NativeValue>& args);
  static inline std::optional<engine::NativeClass> _instance;
};
