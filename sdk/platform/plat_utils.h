// Which platform the layer runs on. Two are live: Android (the native bridge) and the
// editor, which is what every desktop build runs as (simulated ads and tools). The
// mini-game platforms keep their checks, which answer false in this build.
#pragma once

#include <string>

enum class ZorvPlatform { Editor, Android };

class PlatUtils {
 public:
  static bool isAndroid() { return platform_ == ZorvPlatform::Android; }
  static bool isDebug() { return platform_ == ZorvPlatform::Editor; }
  static bool isWechat() { return false; }
  static bool isDouyinKyx() { return false; }
  static bool isOppoKyx() { return false; }
  static bool isVivoKyx() { return false; }
  static bool isKwaiKyx() { return false; }
  static bool isHuaweiKyx() { return false; }

  /// Distribution channel read from the Android configuration ("channel").
  static inline std::string native_channel;

  /// The platform this build was compiled for; tests switch to Android to drive the
  /// native paths against a fake native service.
  static ZorvPlatform platform() { return platform_; }
  static void SetPlatform(ZorvPlatform platform) { platform_ = platform; }

 private:
#ifdef __ANDROID__
  static inline ZorvPlatform platform_ = ZorvPlatform::Android;
#else
  static inline ZorvPlatform platform_ = ZorvPlatform::Editor;
#endif
};
