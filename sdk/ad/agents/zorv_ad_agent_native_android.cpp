/*
 * Forwards ad requests as static calls on a Java class, with parameters sent as JSON text. init
 * opens the class and has to run first; until then Call finds no handle and only logs. Banners and
 * interstitials are checked against the switches from initAdConfig before the native side is
 * asked. Timers repeat the banner and icon calls, while the timed interstitial re-enters through
 * ZorvUtils::adManager and so meets the manager's time gates.
 */
#include "sdk/ad/agents/zorv_ad_agent_native_android.h"

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "sdk/ad/agents/zorv_ad_config_reader.h"
#include "sdk/ad/zorv_ad_location.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"

namespace {
void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
void StopTimer(int& tag) {
  if (tag != -1) ZorvTimer::ClearTimer(tag);
  tag = -1;
}
}  // namespace

// The banner and icon callbacks use this and must not fire after it is gone. The class handle is
// static and is left open for other agents.
ZorvAdAgentNativeAndroid::~ZorvAdAgentNativeAndroid() {
  StopTimer(refreshBannerTimer);
  StopTimer(refreshIconTimer);
  StopTimer(timedInterstitialTimer);
}

void ZorvAdAgentNativeAndroid::init() {
  try {
    androidJavaClass = engine::NativeClass::Open(ZorvConstant::JniClassName);
  } catch (const std::exception& e) {
    // An empty handle is the mark of a failed init; each later Call then logs an error in place of
    // reaching the native side.
    androidJavaClass.reset();
    ZorvUtils::showLog(std::string("erro JNI类没有找到！ #msg=") + e.what(), ZorvLogType::Error);
  }
}

void ZorvAdAgentNativeAndroid::Call(const std::string& method, const std::vector<engine::NativeValue>& args) {
  try {
    // Thrown inside the try so that a missing class takes the same logging path as a call that
    // fails.
    if (!androidJavaClass) throw engine::NativeCallError("class not found: " + std::string(ZorvConstant::JniClassName));
    androidJavaClass->CallStatic(method, args);
  } catch (const std::exception& e) {
    ZorvUtils::showLog("native ad call " + method + " failed: " + e.what(), ZorvLogType::Error);
  }
}

void ZorvAdAgentNativeAndroid::initAdConfig() {
  const auto array = ZorvUtils::getConfigJsonArryValue("ad_location_configs");
  engine::Log::Info("ad_location_configs:" + (array.is_null() ? std::string("no value") : array.dump()));
  // Read adds to the map without emptying it, so entries from an earlier load stay until their
  // location is listed again. A null table skips only this step; the timed interstitial below is
  // still set up.
  if (!array.is_null()) ZorvAdConfigReader::Read(array, adConfigs);
  const int period = ZorvUtils::getConfigIntValue("interval_time_show_cp", -1);
  if (period > 0) {
    StopTimer(timedInterstitialTimer);
    timedInterstitialTimer = ZorvTimer::SetInterval(
        static_cast<float>(period),
        [] {
          Log("定时调用插屏广告！");
          if (ZorvUtils::adManager) ZorvUtils::adManager->showIntersititialAd(ZorvAdLocation::TimedInterstitial);
        },
        -1);
  }
}

void ZorvAdAgentNativeAndroid::showBannerAd(const ZorvAdParame& p) {
  const ZorvAdConfig c = ZorvAdConfigReader::For(adConfigs, p.location);
  Log("当前位置服务器Banner的配置：" + c.ToString());
  if (!c.show_banner_ad) {
    Log("当前位置不显示Banner！");
    hideBannerAd();
    return;
  }
  // Rebuilt from the location alone, so margins, scale and language set by the caller are not
  // sent. The flag is false here and true in the timer below, which lets the native side tell a
  // request from a refresh.
  Call("showBanner", {ZorvAdParame(p.location, false).ToJson().dump()});
  StopTimer(refreshBannerTimer);
  const int period = ZorvUtils::getConfigIntValue("banner_refresh_time", -1);
  Log("服务器Banner 配置：#refreshBannerTime" + std::to_string(period));
  if (period > 0) {
    const int location = p.location;
    refreshBannerTimer = ZorvTimer::SetInterval(
        static_cast<float>(period),
        [this, period, location] {
          Log("定时" + std::to_string(period) + "秒刷新Banner！");
          Call("showBanner", {ZorvAdParame(location, true).ToJson().dump()});
        },
        -1);
  }
}

void ZorvAdAgentNativeAndroid::hideBannerAd() {
  StopTimer(refreshBannerTimer);
  Call("hideBanner", {std::string()});
}

void ZorvAdAgentNativeAndroid::showIntersititialAd(const ZorvAdParame& p) {
  const ZorvAdConfig c = ZorvAdConfigReader::For(adConfigs, p.location);
  Log("当前位置服务器插屏的配置：" + c.ToString());
  if (!c.show_intersitial_ad) {
    Log("当前位置不显示插屏！");
    return;
  }
  Call("showInterstitial");
}

// The callback needs no handling here: the manager stored it before this call, and
// rewardVideoAdCallBack completes it when the result arrives.
void ZorvAdAgentNativeAndroid::showReardVideo(const RewardVideoCallBack*) { Call("showVideo"); }

engine::GameObject* ZorvAdAgentNativeAndroid::showNativeIcon(ZorvAdParame p) {
  p.winSizeWidth = engine::Screen::width();
  p.winSizeHeight = engine::Screen::height();
  // The timer below keeps a copy of p, which should hold no reference to a scene node. ToJson
  // writes a null parent in either case.
  p.parent.Reset();
  Call("showNativeIcon", {p.ToJson().dump()});
  StopTimer(refreshIconTimer);
  int period = ZorvUtils::getConfigIntValue("native_icon_refresh_time", 15);
  Log("服务器原生悬浮ICON 配置：#native_icon_refresh_time=" + std::to_string(period));
  // Settings of 1 to 3 become 15 seconds, and 4 is the smallest one kept. Outside debug mode the
  // manager has already turned away 0 and below.
  if (period <= 3) {
    Log("悬浮ICON必须大于3秒，当前默认为15秒刷新");
    period = 15;
  }
  // p is captured by value, so each refresh repeats the same JSON, including the window size
  // measured above.
  refreshIconTimer = ZorvTimer::SetInterval(
      static_cast<float>(period),
      [this, period, p] {
        Log("定时" + std::to_string(period) + "秒刷新ICON！");
        Call("showNativeIcon", {p.ToJson().dump()});
      },
      -1);
  return nullptr;
}

void ZorvAdAgentNativeAndroid::hideNativeIcon() {
  StopTimer(refreshIconTimer);
  Call("hideNativeIcon");
}

void ZorvAdAgentNativeAndroid::showIntersititialVideoAd() { Call("showFullScreenVideo"); }
