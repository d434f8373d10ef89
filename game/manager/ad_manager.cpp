#include "game/manager/ad_manager.h"

#include "engine/core/log.h"
#include "game/energy/energy_manager.h"

void AdManager::Init() {
  Singleton<AdManager>::Init();
  engine::Log::Info("CameManager单例初始化完成");
}

void AdManager::ShowBanner(int location) { engine::Log::Info("AdManager: banner at {} (ads closed)", location); }

void AdManager::DisShowBanner() { engine::Log::Info("AdManager: hide banner (ads closed)"); }

void AdManager::ShowIntersititialAd(int location) {
  engine::Log::Info("插屏广告位置：{}", location);
  engine::Log::Info("AdManager: interstitial not shown (ads closed)");
}

void AdManager::ShowPrivacyWeight(engine::Transform* /*transform*/) {
  engine::Log::Info("AdManager: privacy widget (ads closed)");
}

void AdManager::HidePrivacyWeight() { engine::Log::Info("AdManager: hide privacy widget (ads closed)"); }

void AdManager::ShowPrivacy() { engine::Log::Info("AdManager: privacy panel (ads closed)"); }

void AdManager::ShowSideWidget(engine::Transform* /*transform*/) {
  engine::Log::Info("AdManager: sidebar widget (ads closed)");
}

void AdManager::GrantSidebarReward() {
  if (EnergyManager* energy = EnergyManager::Instance()) energy->RecoverStamina(kSidebarReward);
}

void AdManager::LaunchAdCompent() { engine::Log::Info("ZorvUtils.LaunchAdCompent: platform layer not in this build; ads closed"); }

void AdManager::ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string&)> onFail) {
  (void)onFail;
  engine::Log::Info("AdManager: rewarded video granted at once (ads closed)");
  if (onSuccess) onSuccess();
}
