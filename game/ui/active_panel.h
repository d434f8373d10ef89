// ActivePanel ("ActivePanel"): the ad tier pop-up: videos raise the energy manager's
// tier along a bar: V1 after 1 video, V2 after 2 more, V3 after 3 more.
#pragma once

#include <array>
#include <cstdint>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace engine

class ActivePanel : public UIBase {
 public:
  void OnCreate() override;
  void OnShow() override;

  void OnUpGradeLevelBtnButtonDown();
  void HandleAdWatched();
  void setGradeLevel(int32_t vipLevel, float adProgress);

  int32_t currentVipLevel() const { return _currentVipLevel; }
  int32_t adWatchNum() const { return _currentVipAdWatchNum; }
  float barFill() const;
  engine::Text* vipText() const { return _vipText.Get(); }

 private:
  void initVipLevel();
  void Close();

  int32_t _currentVipLevel = 0;
  int32_t _currentVipAdWatchNum = 0;
  engine::Ref<engine::Button> _UpGradeLevelBtn, _giveUpBtn;
  engine::Ref<engine::GameObject> _vipLevel1, _vipLevel2, _vipLevel3;
  engine::Ref<engine::Text> _vipText;
  std::array<float, 4> _levelprogres{0.0f, 0.3f, 0.6f, 1.0f};
  engine::Ref<engine::UIImage> _sliderBar;
};
