// LoadPanel ("LoadingPanel"): the first screen. Fills the bar "Progress/Fill" over
// totalSeconds (scaled time) while a row of dots fades in and out, then logs, destroys
// itself through the UIManager and runs onFinish (the GameManager opens the start
// panel there).
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class UIImage;
}

class LoadPanel : public UIBase {
 public:
  float totalSeconds = 3.0f;
  std::function<void()> onFinish;
  std::function<void()> OnStart;
  /// The dots, each with a raw image whose alpha is animated.
  std::vector<engine::Ref<engine::GameObject>> moveSpots;
  float fadeDuration = 1.0f;
  float stayDuration = 1.0f;
  float stayDurationAfter = 0.3f;
  bool loop = true;

  void OnCreate() override;
  float progress() const;

 private:
  engine::Routine Progress();
  engine::Routine Dots();
  engine::Routine Fade(engine::Ref<engine::GameObject> dot, bool in);

  engine::Ref<engine::UIImage> _progressImage;
};
