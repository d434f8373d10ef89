// The ad agent of a mini-game host: every request goes to the host's hook on
// ZorvUtils. The host's platform check answers false in this build, so it is never made.
#pragma once

#include "sdk/ad/ad_agent.h"
#include "sdk/platform/zorv_utils.h"

class ZorvAdAgentWechat : public AdAgent {
 public:
  void init() override {}
  void showBannerAd(const ZorvAdParame& p) override { ZorvUtils::showKyxBannerAd(p.location); }
  void hideBannerAd() override { ZorvUtils::hideKyxBannerAd(); }
  void showIntersititialAd(const ZorvAdParame& p) override { ZorvUtils::showKyxIntersititialAd(p.location); }
  void showReardVideo(const RewardVideoCallBack*) override { ZorvUtils::showKyxRewardVideo(); }
  engine::GameObject* showNativeIcon(ZorvAdParame) override { return nullptr; }
  void hideNativeIcon() override {}
  void showIntersititialVideoAd() override {}
  void initAdConfig() override {}
  void showCustomAd(const ZorvAdParame& p) override { ZorvUtils::showKyxCustomAd(p.ToJson().dump()); }
  void hideCustomAd(int location) override { ZorvUtils::hideKyxCustomAd(location); }
};
