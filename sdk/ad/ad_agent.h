// One platform's ad service. The ad manager hands it requests that already passed the
// placement policy; the agent applies the server's per-placement switches, runs the
// banner and icon refresh timers and the timed interstitial, and talks to the platform.
#pragma once

#include "sdk/ad/reward_video_call_back.h"
#include "sdk/ad/zorv_ad_parame.h"

namespace engine {
class GameObject;
}

class AdAgent {
 public:
  virtual ~AdAgent() = default;
  virtual void init() = 0;
  virtual void showBannerAd(const ZorvAdParame& zorvAdParame) = 0;
  virtual void hideBannerAd() = 0;
  virtual void showIntersititialAd(const ZorvAdParame& zorvAdParame) = 0;
  /// cb may be null: the video plays without a reward.
  virtual void showReardVideo(const RewardVideoCallBack* rewardVideoCallBack) = 0;
  virtual engine::GameObject* showNativeIcon(ZorvAdParame zorvAdParame) = 0;
  virtual void hideNativeIcon() = 0;
  virtual void showIntersititialVideoAd() = 0;
  virtual void initAdConfig() = 0;
  virtual void showCustomAd(const ZorvAdParame& zorvAdParame) = 0;
  virtual void hideCustomAd(int location) = 0;
};
