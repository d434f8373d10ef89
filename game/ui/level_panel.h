// LevelPanel ("LevelPanel"): the level's heads-up display: title, restart, pause, the
// hint button, the countdown, the pass-rate badge and the failure mark.
//
// Showing the panel starts the current level again and spends the play cost when it
// is available (a level shown with less still starts, and costs nothing). Restarts
// through the restart button, the failure mark and a victory's next button take no
// energy. One watched hint video opens the hint for every attempt of the level until
// another level is loaded. The hint button breathes remindTime seconds after the level
// appears without a barrier, and at once after a restart.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class LevelPanel : public UIBase {
 public:
  float PassRateChangeRate = 0.0035f;
  float remindTime = 5.0f;

  // State the Part names (public for the level flow and tests).
  int32_t _currentLevel = 0;
  bool _isAnimating = false;
  bool _isTipsShowed = false;
  bool _isAdWatched = false;
  float breathWaitTime = 0.0f;
  bool isRestarted = false;
  bool isStarted = false;
  bool isBreathAnimating = false;
  float _passRateTMPTimer = 0.0f;

  void updateCountDownTMP(float _countDown);
  void showAndDisshow(bool _isShow);
  /// Opens the hint pop-up without a video (hint playback).
  void ShowTips();
  void OnRefresh();
  void OnRefreshAll();
  /// (0.97 - (index - 1) * PassRateChangeRate) * 100, to two decimals, ties to even.
  float GetPassRate(int32_t index) const;

  void OnCreate() override;
  void OnShow() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Button and event handlers.
  void OnPuase();
  void OnReGame();
  void OnTips();
  void DieHandel(float value);
  void HandleBreathinAnimation(float value);

  engine::Text* titleText() const { return _levelIDTMP.Get(); }
  engine::Text* countDownText() const { return _countDownTMP.Get(); }
  engine::Text* passRateText() const { return _passRateTMP.Get(); }
  engine::GameObject* failMark() const { return _levelFailed.Get(); }
  engine::GameObject* countDownRoot() const { return _countDownRoot.Get(); }

 private:
  void HandleRegame();
  void ReGame();
  void StartBreathing();
  void StopBreathing();
  engine::Routine ShowFallMark();
  std::string Format(const char* key, const std::string& fallback, const std::string& value) const;

  engine::Ref<engine::Button> _return, _reGame, _hintBtn;
  engine::Ref<engine::Text> _levelIDTMP, _countDownTMP, _passRateTMP;
  engine::Ref<engine::GameObject> _countDownRoot, _levelFailed;
  engine::Ref<engine::Transform> _passRoot, _tipsRoot;
  engine::RoutineHandle fallMark;
  bool _fallMarkRunning = false;
  bool _subscribed = false;
  engine::Tween _breath;
};
