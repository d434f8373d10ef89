/*
 * Decides whether an ad request may go ahead and hands it to the agent chosen in init: the native
 * one on Android, the debug one elsewhere. A rewarded video's callback is parked in
 * rewardVideoCallBackObj until rewardVideoAdCallBack takes it out and runs one side. Banner
 * reports enter through adShowListener, which updates the height that moveBannerAdButton works
 * with. initAdConfig has to run once the server's settings are there, since until then the agent
 * uses default switches and no timed interstitial.
 */
#include "sdk/ad/zorv_ad_manager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "sdk/ad/agents/zorv_ad_agent_debug.h"
#include "sdk/ad/agents/zorv_ad_agent_native_android.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"

namespace {
void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
std::string Num(float v) { return fmt::format("{}", v); }
}  // namespace

ZorvAdManager::ZorvAdManager() {
  bannerHeight = 315.0f;
  // openAd is read once here. Switching it on later creates no agent, which is one reason the
  // methods below test adAgent before using it.
  if (ZorvUtils::openAd) init();
}

ZorvAdManager::~ZorvAdManager() = default;

void ZorvAdManager::init() {
  Log("ZorvAdManager init!");
  if (PlatUtils::isAndroid()) {
    adAgent = std::make_unique<ZorvAdAgentNativeAndroid>();
  } else {
    adAgent = std::make_unique<ZorvAdAgentDebug>();
  }
  adAgent->init();
}

bool ZorvAdManager::checkShowAdTime() {
  if (!ZorvUtils::checkCommonIsInit()) return false;
  // Integer division drops the fraction: with a wait of 30, an elapsed 29999 counts as 29 and is
  // refused, and 30000 passes.
  const int64_t elapsed = (ZorvUtils::ConvertDateTimeToLong() - ZorvUtils::luanch_time) / 1000;
  const float configured = ZorvUtils::getConfigFloatValue("first_show_ad_time", 0.0f);
  const float wait = configured > 0.0f ? configured : 0.0f;
  Log("验证当前广告显示时间：#showAdTime=" + Num(wait) + " #interval=" + std::to_string(elapsed));
  return wait <= static_cast<float>(elapsed);
}

// This check has a side effect: passing it restarts the gap. Call it once per request, after every
// other gate.
bool ZorvAdManager::checkInsertAdTime() {
  if (!ZorvUtils::checkCommonIsInit()) return false;
  const float configured = ZorvUtils::getConfigFloatValue("interstitial_show_interval_time", 0.0f);
  // Without a positive setting the gap is -1, which is below any elapsed time of 0 or more, so the
  // request passes.
  const float gap = configured > 0.0f ? configured : -1.0f;
  const int64_t now = ZorvUtils::ConvertDateTimeToLong();
  const int64_t elapsed = (now - _insertLastShowTime) / 1000;
  Log("验证当前插屏广告显示时间：#showAdTime=" + Num(gap) + " #interval=" + std::to_string(elapsed));
  if (gap > static_cast<float>(elapsed)) return false;
  // Reached only on a pass. With a gap of 60, a request after 59 seconds is refused and leaves the
  // clock alone, so one a second later passes.
  _insertLastShowTime = now;
  return true;
}

void ZorvAdManager::showBannerAd(int location) {
  if (!ZorvUtils::openAd) return;
  Log("展示Banner广告 #location=" + std::to_string(location));
  if (ZorvUtils::checkCommonIsInit() && checkShowAdTime() && adAgent)
    adAgent->showBannerAd(ZorvAdParame(location, false));
}

void ZorvAdManager::showIntersititialAd(int location) {
  if (!ZorvUtils::openAd) return;
  Log("展示插屏广告 #location=" + std::to_string(location));
  // The order matters: checkInsertAdTime moves the gap clock, and short-circuiting keeps a request
  // refused by the earlier gates from using up the gap.
  if (!ZorvUtils::checkCommonIsInit() || !checkShowAdTime() || !checkInsertAdTime()) return;
  ZorvAdParame parame(location, false);
  const float delay = ZorvUtils::getConfigFloatValue("interstitial_delay_show_time", 0.0f);
  if (delay > 0.0f) {
    Log("延迟：" + Num(delay) + "秒，展示插屏广告 #location=" + std::to_string(location));
    // Captures a copy of the parameters and looks the manager up again when the delay ends,
    // because either could be gone by then. The gates are not checked a second time.
    ZorvTimer::SetTimeout(delay, [parame] {
      if (ZorvUtils::adManager && ZorvUtils::adManager->adAgent)
        ZorvUtils::adManager->adAgent->showIntersititialAd(parame);
    });
  } else if (adAgent) {
    adAgent->showIntersititialAd(parame);
  }
}

void ZorvAdManager::showReardVideoAd(const RewardVideoCallBack& callback) {
  if (!ZorvUtils::openAd) {
    callback.Succeed();
    return;
  }
  ShowRewardVideo(&callback);
}

void ZorvAdManager::showReardVideoAd() {
  if (!ZorvUtils::openAd) return;
  ShowRewardVideo(nullptr);
}

void ZorvAdManager::ShowRewardVideo(const RewardVideoCallBack* callback) {
  Log("展示激励视频广告");
  if (ZorvUtils::commonIsInit) {
    // Stored before the agent is called, because the debug agent completes the video inside that
    // call and clears the stored copy. A newer request overwrites a waiting callback; a null one
    // leaves it in place.
    if (callback) rewardVideoCallBackObj = *callback;
    // Passes the requester's pointer, not the stored copy, so an agent may reset the stored one
    // and still run this.
    if (adAgent) adAgent->showReardVideo(callback);
  } else if (callback) {
    callback->Fail("激励视频加载失败！");
  }
}

void ZorvAdManager::rewardVideoAdCallBack(const std::string& result) {
  // With exceptions turned off, bad JSON yields a discarded value that is not an object, so it
  // ends in the malformed branch below.
  const auto j = nlohmann::json::parse(result, nullptr, false);
  // A malformed result is the native side's fault: logged, and the waiting video
  // stays waiting (a later, well-formed result still completes it).
  int code = 0;
  bool codeOk = j.is_object() && j.contains("code") && j["code"].is_number_integer();
  if (codeOk) {
    code = j["code"].get<int>();
  } else if (j.is_object() && j.contains("code") && j["code"].is_string()) {
    try {
      size_t used = 0;
      const std::string text = j["code"].get<std::string>();
      code = std::stoi(text, &used);
      // The whole text must be the number: "1" is accepted, while "1x" uses one of two characters
      // and is rejected.
      codeOk = used == text.size();
    } catch (const std::exception&) {
      codeOk = false;
    }
  }
  if (!codeOk) {
    ZorvUtils::showLog("rewardVideoAdCallBack: malformed result, ignored: " + result, ZorvLogType::Error);
    return;
  }
  // codeOk guarantees that j is an object here. A msg that is not a string is kept as its JSON
  // text, and a missing one becomes empty.
  const std::string msg =
      j.contains("msg") ? (j["msg"].is_string() ? j["msg"].get<std::string>() : j["msg"].dump()) : "";
  Log("rewardVideoAdCallBack #code=" + std::to_string(code) + " #msg=" + msg);
  // Nothing waits after a video without a reward, or when a result comes twice, so a repeated
  // result cannot grant the reward again.
  if (!rewardVideoCallBackObj) return;
  // Cleared before the handler runs, so a handler that asks for another video keeps it.
  RewardVideoCallBack cb = std::move(*rewardVideoCallBackObj);
  rewardVideoCallBackObj.reset();
  if (code == 1) {
    Log("执行激励视频广告成功回调！");
    cb.Succeed();
  } else {
    Log("执行激励视频广告失败回调：" + msg);
    cb.Fail(msg);
  }
}

void ZorvAdManager::showIntersitialVideoAd() {
  if (!ZorvUtils::openAd) return;
  Log("展示插屏视频广告");
  if (ZorvUtils::checkCommonIsInit() && checkShowAdTime() && adAgent) adAgent->showIntersititialVideoAd();
}

engine::GameObject* ZorvAdManager::showNativeIconAd(const ZorvAdParame& param) {
  if (!ZorvUtils::openAd) return nullptr;
  Log("展示原生悬浮ICON广告");
  // Debug mode skips the readiness, launch-time and server checks, so the icon can be shown
  // without any server settings.
  if (PlatUtils::isDebug()) {
    if (adAgent) adAgent->showNativeIcon(param);
    return nullptr;
  }
  if (!ZorvUtils::checkCommonIsInit() || !checkShowAdTime()) return nullptr;
  // The default of -1 makes a missing setting mean no icon. The agents' own default of 15
  // therefore matters only in debug mode.
  if (ZorvUtils::getConfigIntValue("native_icon_refresh_time", -1) <= 0) {
    Log("服务器未开启原生悬浮ICON");
    return nullptr;
  }
  if (adAgent) adAgent->showNativeIcon(param);
  return nullptr;
}

void ZorvAdManager::showCustomAd(const ZorvAdParame& param) {
  if (!ZorvUtils::openAd || !ZorvUtils::checkCommonIsInit() || !checkShowAdTime()) return;
  Log("显示原生模版广告: " + std::to_string(param.location));
  if (adAgent) adAgent->showCustomAd(param);
}

void ZorvAdManager::hideBannerAd() {
  // The launch wait is not checked, since a banner that is up has already passed it.
  if (!ZorvUtils::openAd || !ZorvUtils::checkCommonIsInit()) return;
  Log("隐藏Banner广告");
  if (adAgent) adAgent->hideBannerAd();
}

void ZorvAdManager::hideNativeIcon() {
  if (!ZorvUtils::openAd || !ZorvUtils::checkCommonIsInit()) return;
  Log("隐藏原生悬浮ICON广告");
  if (adAgent) adAgent->hideNativeIcon();
}

void ZorvAdManager::hideCustomAd(int location) {
  if (!ZorvUtils::openAd || !ZorvUtils::checkCommonIsInit()) return;
  Log("隐藏原生模版广告: " + std::to_string(location));
  if (adAgent) adAgent->hideCustomAd(location);
}

void ZorvAdManager::initAdConfig() {
  if (adAgent) adAgent->initAdConfig();
}

void ZorvAdManager::adShowListener(TavoAdType adType, TavoAdStatus status, const std::string& jsonData) {
  Log("AdManager adShowListener #type=" + std::to_string(static_cast<int>(adType)) +
      " #status=" + std::to_string(static_cast<int>(status)));
  const bool banner = adType == TavoAdType::BANNER || adType == TavoAdType::NATIVE_BANNER ||
                      adType == TavoAdType::NATIVE_TEMPLATE_BANNER;
  // Other ad kinds and stages are only logged; from here on a banner is known to be on screen.
  if (!banner || status != TavoAdStatus::SHOW_SUCCESS) return;
  bannerShowCount += 1;
  const auto j = nlohmann::json::parse(jsonData, nullptr, false);
  // A report that is malformed or has no numeric height falls back to 315.
  bannerHeight = (j.is_object() && j.contains("height") && j["height"].is_number()) ? j["height"].get<float>() : 315.0f;
  if (isMoveBtnBanner) moveBannerAdButton();
}

void ZorvAdManager::moveBannerAdButton() {
  isMoveBtnBanner = false;
  engine::GameObject* button = moveButton.Get();
  if (!button) return;
  // Leaves 10 units of space above the banner: a height of 315 gives a step of 325. Debug mode
  // uses a fixed 170 whatever the height.
  const float step = PlatUtils::isDebug() ? 170.0f : bannerHeight + 10.0f;
  bannerHeight = step;
  auto p = button->transform().localPosition();
  p.y += step;
  button->transform().SetLocalPosition(p);
}

void ZorvAdManager::ShowMoveBtnBanner(int location, engine::GameObject* button) {
  moveButton = button;
  isMoveBtnBanner = false;
  Log("Banner按钮被直接移动上去了");
  // The button moves before the banner is requested, using the height known so far; the new
  // banner's own height arrives only with its show report.
  moveBannerAdButton();
  showBannerAd(location);
}
