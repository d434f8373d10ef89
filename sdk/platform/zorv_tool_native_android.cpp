/*
 * Turns platform actions into static calls on the native service, chosen by method name, so the
 * names here must match the native side. The calls are made without waiting for a result. Shortcut
 * and sidebar requests are answered false on the spot, with no native call.
 */
#include "sdk/platform/zorv_tool_native_android.h"

#include "sdk/platform/android_java_class_helper.h"
#include "sdk/platform/zorv_utils.h"

namespace {
void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
}  // namespace

void ZorvToolNativeAndroid::init(const nlohmann::ordered_json&) {
  if (!ZorvUtils::openAd) return;
  try {
    // Awake calls this before it registers its own ad configuration step, so that step finds the
    // gate open and runs at once.
    if (ZorvUtils::instance) ZorvUtils::instance->emitServerInit();
  } catch (const std::exception& e) {
    ZorvUtils::showLog(std::string("erro 初始化安卓端工具类异常！ #msg=") + e.what(), ZorvLogType::Error);
  }
}

void ZorvToolNativeAndroid::jumpMoreGame() {
  Log("点击了更多游戏挂件");
  AndroidJavaClassHelper::CallStatic("showNativeMoreGame");
}

void ZorvToolNativeAndroid::jumpPravicy() {
  Log("点击了隐私协议挂件");
  AndroidJavaClassHelper::CallStatic("showPrivacyAgreement");
}

void ZorvToolNativeAndroid::exitGame() {
  Log("调用退出游戏功能");
  AndroidJavaClassHelper::CallStatic("gameExit");
}

void ZorvToolNativeAndroid::showZorvRealNameAuthPanel() {
  Log("调用原生实名制认证弹窗");
  AndroidJavaClassHelper::CallStatic("showRealNameAuthPanel", {std::string()});
}

void ZorvToolNativeAndroid::vibrateToTime(int msTime) {
  Log("原生安卓震动:" + std::to_string(msTime) + "毫秒");
  AndroidJavaClassHelper::CallStatic("vibrateToTime", {static_cast<int32_t>(msTime)});
}

void ZorvToolNativeAndroid::showGoodReview() {
  Log("展示好评弹窗");
  AndroidJavaClassHelper::CallStatic("jumpToHp");
}

void ZorvToolNativeAndroid::platLogin(const std::function<void()>& suc, const std::function<void()>&) {
  Log("调用平台登录功能");
  // Success is reported before the call returns, and the failure callback is not used.
  if (suc) suc();
}

void ZorvToolNativeAndroid::createShortcut() {
  if (ZorvUtils::callback_desktop) {
    // A copy is called, so the callback may change callback_desktop while it runs.
    auto cb = ZorvUtils::callback_desktop;
    cb(false);
  }
}

void ZorvToolNativeAndroid::checkCanSidebar(const BoolCallback& callback) {
  if (callback) callback(false);
}
void ZorvToolNativeAndroid::claimSidebar(const BoolCallback& callback) {
  if (callback) callback(false);
}

void ZorvToolNativeAndroid::ReportLevel(const std::string& levelStatus, int level) {
  Log("关卡上报：#levelStatus=" + levelStatus + " #level=" + std::to_string(level));
  // The native method takes the level first, the reverse of this method's parameter order.
  AndroidJavaClassHelper::CallStatic("eventLevel", {static_cast<int32_t>(level), levelStatus});
}
