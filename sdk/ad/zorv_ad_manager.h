// The one object through which the game asks for ads (ZorvUtils::adManager). It applies
// the placement policy, then hands the request to the platform's agent:
//   - nothing before the layer is initialised (the readiness gate);
//   - no banner or interstitial before "first_show_ad_time" seconds after launch;
//   - at least "interstitial_show_interval_time" seconds between interstitials (the gap
//     clock moves only when a request passes it);
//   - an optional "interstitial_delay_show_time" before an interstitial appears.
// Rewarded videos skip the time gates; their result completes exactly one side of the
// waiting callback. With openAd false no agent exists: banners and interstitials do
// nothing and a rewarded video succeeds at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/ref.h"
#include "sdk/ad/ad_agent.h"
#include "sdk/ad/reward_video_call_back.h"
#include "sdk/ad/tavo_ad_status.h"
#include "sdk/ad/tavo_ad_type.h"
#include "sdk/ad/zorv_ad_location.h"
#include "sdk/ad/zorv_ad_parame.h"

namespace engine {
class GameObject;
}

class ZorvAdManager {
 public:
  ZorvAdManager();
  ~ZorvAdManager();

  std::optional<RewardVideoCallBack> rewardVideoCallBackObj;
  std::unique_ptr<AdAgent> adAgent;
  int bannerShowCount = 0;
  int interstitialShowCount = 0;
  int rewardVideoShowCount = 0;
  float bannerHeight = 315.0f;
  int64_t _insertLastShowTime = 0;
  int moveBtnBannerShowCount = 0;
  int moveBtnBannerRequestCount = 0;
  bool isMoveBtnBanner = false;
  engine::Ref<engine::GameObject> moveButton;

  void showBannerAd(int zorvAdLocation);
  void hideBannerAd();
  void showIntersititialAd(int zorvAdLocation);
  /// The reward is granted only in callback.onSuccess.
  void showReardVideoAd(const RewardVideoCallBack& callback);
  /// A video without a reward (the end-of-level video); keeps a waiting callback.
  void showReardVideoAd();
  void showIntersitialVideoAd();
  engine::GameObject* showNativeIconAd(const ZorvAdParame& param);
  void hideNativeIcon();
  void showCustomAd(const ZorvAdParame& param);
  void hideCustomAd(int location);
  void initAdConfig();
  /// The platform's result: JSON {"code": int, "msg": string}; code 1 is success.
  void rewardVideoAdCallBack(const std::string& result);
  void ShowMoveBtnBanner(int location, engine::GameObject* button);
  void adShowListener(TavoAdType adType, TavoAdStatus status, const std::string& jsonData);

  bool checkShowAdTime();
  bool checkInsertAdTime();

 private:
  void init();
  void ShowRewardVideo(const RewardVideoCallBack* callback);
  void moveBannerAdButton();
};
