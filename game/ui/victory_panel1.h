// VictoryPanel1: the simpler victory panel a "VictoryPanel" template may carry instead
// of VictoryPanel: star icons instead of the animated title, a back light that turns
// 100 degrees a second, the next level unlocked directly, and energy without a video.
#pragma once

#include <array>
#include <cstdint>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class Camera;
class RawImage;
class Transform;
}  // namespace engine

class VictoryPanel1 : public UIBase {
 public:
  float _rotateStep = 10.0f;
  float _rotateSpeedRate = 10.0f;
  int32_t curentLevel = 0;

  void OnCreate() override;
  void OnShow() override;
  void Update() override;

  void OnNextBtnClick();
  void OnBackBtnClick();
  void OnActiveBtnClick();
  void OnShareBtnClick() {}

  engine::GameObject* star(int i) const { return stars[static_cast<size_t>(i)].Get(); }
  engine::RawImage* displayImage() const { return _displayImage.Get(); }

 private:
  engine::Ref<engine::Button> _nextBtn, _activeBtn, _shareBtn, _backBtn;
  std::array<engine::Ref<engine::GameObject>, 3> stars, emptyStar;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::RawImage> _displayImage;
  engine::Ref<engine::Transform> _backLight;
};
