/*
 * Passes requests from the game's panels on to ZorvUtils, filling in the fixed parameters on the
 * way. Banner and interstitial calls go through ZorvUtils::adManager and are dropped while it is
 * null, whereas a rewarded video then reports failure, because its caller is waiting for an
 * answer. The widget and privacy calls go to static functions of ZorvUtils and need no manager.
 */
#include "game/manager/ad_manager.h"

#include "engine/core/log.h"
#include "game/energy/energy_manager.h"
#include "sdk/ad/reward_video_call_back.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/ad/zorv_ad_parame.h"
#include "sdk/platform/zorv_utils.h"

void AdManager::Init() {
  Singleton<AdManager>::Init();
  engine::Log::Info("CameManager单例初始化完成");
}

void AdManager::ShowBanner(int location) {
  if (ZorvUtils::adManager) ZorvUtils::adManager->showBannerAd(location);
}

void AdManager::DisShowBanner() {
  if (ZorvUtils::adManager) ZorvUtils::adManager->hideBannerAd();
}

void AdManager::ShowIntersititialAd(int location) {
  engine::Log::Info("插屏广告位置：{}", location);
  if (ZorvUtils::adManager) ZorvUtils::adManager->showIntersititialAd(location);
}

// The parameters are a local passed by address, so the pointer is good for the duration of the
// call.
void AdManager::ShowPrivacyWeight(engine::Transform* transform) {
  ZorvAdParame parame;
  parame.parent = transform;
  parame.language = "zh";
  ZorvUtils::showPrivacyWidget(&parame);
}

void AdManager::HidePrivacyWeight() { ZorvUtils::hidePrivacyWidget(); }

void AdManager::ShowPrivacy() { ZorvUtils::showPrivacyPanel(true); }

void AdManager::ShowSideWidget(engine::Transform* transform) {
  ZorvAdParame parame;
  parame.parent = transform;
  // The lambda captures nothing and the grant is static, so the reward does not depend on this
  // manager or the panel still existing.
  ZorvUtils::showSidebarWidget(&parame, [] { GrantSidebarReward(); });
}

void AdManager::GrantSidebarReward() {
  if (EnergyManager* energy = EnergyManager::Instance()) energy->RecoverStamina(kSidebarReward);
}

void AdManager::LaunchAdCompent() { ZorvUtils::LaunchAdCompent(); }

void AdManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string&)> onFail) {
  // Built before the null test so that both outcomes leave through the same object; the two
  // functions are moved into it and must not be used directly afterwards.
  RewardVideoCallBack callback(std::move(onSuccess), std::move(onFail));
  if (!ZorvUtils::adManager) {
    engine::Log::Warning("AdManager: rewarded video asked for before the platform layer was launched");
    callback.Fail("激励视频加载失败！");
    return;
  }
  ZorvUtils::adManager->showReardVideoAd(callback);
}
