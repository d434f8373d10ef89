// VictoryPanel ("VictoryPanel"): the pop-up after a win. Shows the picture of the
// finished level, the stars as the animated title (skin "1", "2" or "3"), records the
// stars and the unlock of the next level, and offers next, back to the start screen,
// energy for a rewarded video, and share. The game state is GAME_OVER while it is open.
#pragma once

#include <cstdint>

#include "engine/scene/ref.h"
#include "engine/tween/sequence.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class Camera;
class RawImage;
class SkeletonAnimation;
}  // namespace engine

class VictoryPanel : public UIBase {
 public:
  int32_t curentLevel = 0;

  void OnCreate() override;
  void OnShow() override;

  void OnNextBtnClick();
  void OnBackBtnClick();
  void OnActiveBtnClick();
  void OnShareBtnClick() {}
  void AddStaminaCallBack();

  engine::RawImage* displayImage() const { return _displayImage.Get(); }
  engine::GameObject* adPlayIcon() const { return _AdPlayIcon.Get(); }
  engine::SkeletonAnimation* titles() const { return _skeletonAnim_Titles.Get(); }

 private:
  void disShowPanal();
  void showPanal();
  void HandleReward(int32_t stars);
  engine::Routine ShowAnimation(int32_t stars);

  engine::Ref<engine::Button> _nextBtn, _activeBtn, _shareBtn, _backBtn;
  engine::Ref<engine::GameObject> _AdPlayIcon, _bg;
  engine::Ref<engine::SkeletonAnimation> _skeletonAnim_CaiDai, _skeletonAnim_Light, _skeletonAnim_Titles;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::RawImage> _displayImage;
  engine::RoutineHandle show;
  bool _showRunning = false;
  engine::Sequence _pop;
};
