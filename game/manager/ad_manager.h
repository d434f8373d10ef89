// AdManager: the game's thin glue between its panels and the maker's ad and platform
// layer. Panels ask it for banners, interstitials, the privacy widget and panel and the
// sidebar reward; it forwards each request with the game's fixed parameters.
//
// Until the platform layer is part of the build, every request is logged and answered
// here the way the layer answers with ads closed: banners and interstitials show
// nothing, and a rewarded video succeeds at once. The launch step of the layer
// (LaunchAdCompent) is likewise logged and returns.
#pragma once

#include <functional>
#include <string>

#include "game/manager/singleton.h"

namespace engine {
class Transform;
}

class AdManager : public Singleton<AdManager> {
 public:
  static constexpr int kSidebarReward = 10;

  void Init() override;

  void ShowBanner(int location);
  void DisShowBanner();
  /// Logs "插屏广告位置：" + location, then forwards.
  void ShowIntersititialAd(int location);
  void ShowPrivacyWeight(engine::Transform* transform);
  void HidePrivacyWeight();
  void ShowPrivacy();
  void ShowSideWidget(engine::Transform* transform);
  void SuccessShare() {}

  /// The sidebar reward: +10 energy up to the extended cap, stored; nothing published.
  static void GrantSidebarReward();

  /// The platform layer's launch step.
  static void LaunchAdCompent();
  /// A rewarded video; exactly one of the two runs, on the main loop.
  static void ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string&)> onFail);
};
