// AdManager: the game's thin glue between its panels and the maker's ad and platform
// layer (ZorvUtils and its adManager). Panels ask it for banners, interstitials, the
// privacy widget and panel and the sidebar reward; it forwards each request with the
// game's fixed parameters. Whether anything appears is the layer's decision: with its
// master switch off (ads closed) banners and interstitials show nothing and a rewarded
// video succeeds at once.
//
// The launch step and rewarded videos are also reachable here (LaunchAdCompent,
// ShowRewardVideo), so that game code asks one place and a layer not launched yet is
// answered safely instead of through a null manager.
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

  /// The platform layer's launch step (ZorvUtils::LaunchAdCompent).
  static void LaunchAdCompent();
  /// A rewarded video through ZorvUtils::adManager; exactly one of the two runs. Before
  /// the layer is launched the video fails with the layer's own "not loaded" message.
  static void ShowRewardVideo(std::function<void()> onSuccess, std::function<void(const std::string&)> onFail);
};
