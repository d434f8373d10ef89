/*
 * Calls static methods on one native class and drives the device vibrator through the native
 * bridge, turning exceptions into log entries so that callers carry on.
 */
#include "sdk/platform/android_java_class_helper.h"

#include "engine/core/log.h"
#include "engine/platform/native_object.h"
#include "sdk/platform/zorv_constant.h"

engine::NativeValue AndroidJavaClassHelper::CallStaticValue(const std::string& methodName,
                                                            const std::vector<engine::NativeValue>& args) {
  try {
    // If Open throws, _instance stays empty and the next call tries again.
    if (!_instance) _instance = engine::NativeClass::Open(ZorvConstant::JniClassName);
    return _instance->CallStatic(methodName, args);
  } catch (const std::exception& e) {
    engine::Log::Error("JNI Call Error: {} ({})", methodName, e.what());
    return {};
  }
}

void AndroidJavaClassHelper::CallStatic(const std::string& methodName, const std::vector<engine::NativeValue>& args) {
  CallStaticValue(methodName, args);
}

void AndroidJavaClassHelper::CallSystemVibrator(long long milliseconds) {
  // The running activity's "vibrator" system service; each object is released after use.
  const int64_t ms = milliseconds < 0 ? kDefaultVibrationMilliseconds : static_cast<int64_t>(milliseconds);
  // Negative values have already become 400, so among the inputs only 0 stops here: -1 vibrates
  // for 400 ms, 0 not at all.
  if (ms <= 0) return;
  try {
    const engine::NativeObject activity(
        engine::NativeClass::Open(engine::NativeBridge::kPlayerClass).GetStatic("currentActivity"));
    // A missing activity or vibrator ends the call quietly, without a log entry.
    if (!activity) return;
    const engine::NativeObject vibrator(activity.Call("getSystemService", {std::string("vibrator")}));
    if (vibrator) vibrator.Call("vibrate", {ms});
  } catch (const std::exception& e) {
    engine::Log::Error("JNI Call Error: vibrate ({})", e.what());
  }
}
