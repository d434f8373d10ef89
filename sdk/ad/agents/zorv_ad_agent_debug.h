// The editor's ad agent: applies the server's per-placement switches, the banner and
// icon refresh and the timed interstitial, and shows simulated native ads on the
// shared canvas in place of network ads. A rewarded video succeeds at once.
#pragma once

#include <map>

#include "sdk/ad/ad_agent.h"
#include "sdk/ad/zorv_ad_config.h"

class ZorvAdAgentDebug : public AdAgent {
 public:
  ZorvAdAgentDebug();
  ~ZorvAdAgentDebug() override;

  std::map<int, ZorvAdConfig> adConfigs;
  int refreshIconTimer = -1;
  int refreshBannerTimer = -1;
  int timedInterstitialTimer = -1;

  void init() override {}
  void showBannerAd(const ZorvAdParame& p) override;
  void hideBannerAd() override;
  void showIntersititialAd(const ZorvAdParame& p) override;
  void showReardVideo(const RewardVideoCallBack* cb) override;
  engine::GameObject* showNativeIcon(ZorvAdParame p) override;
  void hideNativeIcon() override;
  void showIntersititialVideoAd() override {}
  void initAdConfig() override;
  void showCustomAd(const ZorvAdParame&) override {}
  void hideCustomAd(int) override {}

 private:
  void ShowBanner(const ZorvAdParame& p);
  void ShowIcon(const ZorvAdParame& p);
};
