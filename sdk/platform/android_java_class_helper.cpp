#include "sdk/platform/android_java_class_helper.h"

#include "engine/core/log.h"
#include "sdk/platform/zorv_constant.h"

engine::NativeValue AndroidJavaClassHelper::CallStaticValue(const std::string& methodName,
                                                            const std::vector<engine::NativeValue>& args) {
  try {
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
  // The player activity's "vibrator" system service; the bridge names it as a class.
  try {
    auto vibrator = engine::NativeClass::Open("android.os.Vibrator");
    if (milliseconds < 0) {
      vibrator.CallStatic("vibrate", {});
    } else {
      vibrator.CallStatic("vibrate", {static_cast<int64_t>(milliseconds)});
    }
  } catch (const std::exception& e) {
    engine::Log::Error("JNI Call Error: vibrate ({})", e.what());
  }
}
