/*
 * Answers ad requests with simulated native ads created through ZorvUtils::instance, after
 * checking the switches that initAdConfig loaded into adConfigs. Banner and icon refreshes and the
 * timed interstitial each own one interval timer, whose tag sits in a member where -1 means none.
 * Starting a timer clears the previous one of its kind, so refreshes never pile up. The timed
 * interstitial goes back through ZorvUtils::adManager instead of showing itself, so the manager's
 * time gates apply to it as well.
 */
#include "sdk/ad/agents/zorv_ad_agent_debug.h"

#include "sdk/ad/agents/zorv_ad_config_reader.h"
#include "sdk/ad/zorv_ad_location.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"

namespace {
void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
// Resets the caller's tag through the reference, so a second stop does nothing and a member never
// keeps the tag of a cleared timer.
void StopTimer(int& tag) {
  if (tag != -1) ZorvTimer::ClearTimer(tag);
  tag = -1;
}
}  // namespace

ZorvAdAgentDebug::ZorvAdAgentDebug() = default;

// The banner and icon callbacks capture this, so their timers must end with the agent.
ZorvAdAgentDebug::~ZorvAdAgentDebug() {
  StopTimer(refreshBannerTimer);
  StopTimer(refreshIconTimer);
  StopTimer(timedInterstitialTimer);
}

void ZorvAdAgentDebug::initAdConfig() {
  // Cleared before the null check: when the table is absent, old switches are dropped and For
  // answers with the defaults for every placement.
  adConfigs.clear();
  const auto array = ZorvUtils::getConfigJsonArryValue("ad_location_configs");
  if (array.is_null()) return;  // no table, and then no timed interstitial either
  ZorvAdConfigReader::Read(array, adConfigs);
  const float period = ZorvUtils::getConfigFloatValue("interval_time_show_cp", -1.0f);
  if (period > 0.0f) {
    StopTimer(timedInterstitialTimer);
    timedInterstitialTimer = ZorvTimer::SetInterval(
        period,
        [] {
          Log("定时调用插屏广告！");
          if (ZorvUtils::adManager) ZorvUtils::adManager->showIntersititialAd(ZorvAdLocation::TimedInterstitial);
        },
        -1);
  }
}

void ZorvAdAgentDebug::showBannerAd(const ZorvAdParame& p) {
  const ZorvAdConfig c = ZorvAdConfigReader::For(adConfigs, p.location);
  Log("当前位置服务器Banner的配置：" + c.ToString());
  // A placement with banners off also takes down a banner left from an earlier placement, together
  // with its refresh timer.
  if (!c.show_banner_ad) {
    Log("当前位置不显示Banner！");
    hideBannerAd();
    return;
  }
  ShowBanner(p);
  // The running timer captured the previous location, so it is replaced even when the new period
  // is 0 or less; in that case the banner is shown once and not refreshed.
  StopTimer(refreshBannerTimer);
  const int period = ZorvUtils::getConfigIntValue("banner_refresh_time", -1);
  Log("服务器Banner 配置：#refreshBannerTime:" + std::to_string(period));
  if (period > 0) {
    // Copied out because p is a reference that may no longer be valid when the timer fires.
    const int location = p.location;
    refreshBannerTimer = ZorvTimer::SetInterval(
        static_cast<float>(period),
        [this, period, location] {
          Log("定时" + std::to_string(period) + "秒刷新Banner！");
          ShowBanner(ZorvAdParame(location, true));
        },
        -1);
  }
}

void ZorvAdAgentDebug::ShowBanner(const ZorvAdParame&) {
  if (ZorvUtils::instance) ZorvUtils::instance->createNativeBanner();
}

void ZorvAdAgentDebug::hideBannerAd() {
  StopTimer(refreshBannerTimer);
  if (ZorvUtils::instance) ZorvUtils::instance->destroyBanner();
}

void ZorvAdAgentDebug::showIntersititialAd(const ZorvAdParame& p) {
  const ZorvAdConfig c = ZorvAdConfigReader::For(adConfigs, p.location);
  Log("当前位置服务器插屏的配置：" + c.ToString());
  if (!c.show_intersitial_ad) {
    Log("当前位置不显示插屏！");
    return;
  }
  if (ZorvUtils::instance) ZorvUtils::instance->createNativeIntersitial();
}

void ZorvAdAgentDebug::showReardVideo(const RewardVideoCallBack* cb) {
  // A null cb means a video without a reward. Returning here keeps a callback that is already
  // waiting in the manager. Otherwise the manager's stored copy is dropped first; cb points to the
  // requester's own object, so it can still be run afterwards.
  if (!cb) return;
  // The simulated video is watched at once; nothing stays waiting for a result.
  if (ZorvUtils::adManager) ZorvUtils::adManager->rewardVideoCallBackObj.reset();
  cb->Succeed();
}

engine::GameObject* ZorvAdAgentDebug::showNativeIcon(ZorvAdParame p) {
  ShowIcon(p);
  StopTimer(refreshIconTimer);
  int period = ZorvUtils::getConfigIntValue("native_icon_refresh_time", 15);
  Log("服务器原生悬浮ICON 配置：#icon_jump_native=" + std::to_string(period));
  // The icon always refreshes: 3, 0 or a negative setting becomes 15 seconds, while 4 is kept.
  if (period <= 3) {
    Log("悬浮ICON必须大于3秒，当前默认为15秒刷新");
    period = 15;
  }
  refreshIconTimer = ZorvTimer::SetInterval(
      static_cast<float>(period),
      [this, period, p] {
        Log("定时" + std::to_string(period) + "秒刷新ICON！");
        ShowIcon(p);
      },
      -1);
  return nullptr;
}

void ZorvAdAgentDebug::ShowIcon(const ZorvAdParame& p) {
  if (ZorvUtils::instance) ZorvUtils::instance->createNativeIcon(p);
}

void ZorvAdAgentDebug::hideNativeIcon() {
  StopTimer(refreshIconTimer);
  if (ZorvUtils::instance) ZorvUtils::instance->destroyNativeIcon();
}
