// The Android ad agent: the native service ("aa.b.c.a", through its own bridge handle)
// shows the ads; this agent applies the server's per-placement switches, refreshes
// banners and icons and runs the timed interstitial. A rewarded video's result comes
// back as the message "rewardVideoAdCallBack" to the object "ZorvUtils".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"
#include "sdk/ad/ad_agent.h"
#include "sdk/ad/zorv_ad_config.h"

class ZorvAdAgentNativeAndroid : public AdAgent {
 public:
  ~ZorvAdAgentNativeAndroid() override;

  static inline std::optional<engine::NativeClass> androidJavaClass;
  std::map<int, ZorvAdConfig> adConfigs;
  int refreshBannerTimer = -1;
  int refreshIconTimer = -1;
  int timedInterstitialTimer = -1;

  void init() override;
  void showBannerAd(const ZorvAdParame& p) override;
  void hideBannerAd() override;
  void showIntersititialAd(const ZorvAdParame& p) override;
  void showReardVideo(const RewardVideoCallBack* cb) override;
  engine::GameObject* showNativeIcon(ZorvAdParame p) override;
  void hideNativeIcon() override;
  void showIntersititialVideoAd() override;
  void initAdConfig() override;
  void showCustomAd(const ZorvAdParame&) override {}
  void hideCustomAd(int) override {}

 private:
  /// A failing native call is logged here and the request goes no further, so a
  /// broken native side costs the game its ad, never its run.
  void Call(const std::string& method, const std::vector<engine::NativeValue>& args = {});
};
