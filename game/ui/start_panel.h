// StartPanel ("StartPanel"): the home screen: the energy count with the time to the
// next unit, settings, and Play, which opens the current level (the first one not yet
// cleared in an unbroken run, at most the last) when the play cost is available and
// the energy recovery pop-up otherwise. The decorated home screen (its scene, the
// directory and energy panels) is built on this one later.
#pragma once

#include <functional>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class StartPanel : public UIBase {
 public:
  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;
  void OnInitAction(std::function<void()> action) override;
  void OnDestroy() override;

  void OnStartBtnClick();
  void OnSettingBtnClick();
  void AddStaminaCallBack();

  // Energy events.
  void OnStaminaUse(float energy);
  void OnUpdteTime(float energy);
  void OnStaminaRecovered(float energy);
  void OnStaminaDepleted(float energy);

  engine::Text* energyText() const { return _energyText.Get(); }

 private:
  void UpdateEnergyDisplay();
  void UpdateCountdownDisplay(float secondsLeft);
  bool IsInfinite() const;

  engine::Ref<engine::Button> _startBtn, _settingBtn;
  engine::Ref<engine::Text> _energyText, _energyCountDwon;
  bool _subscribed = false;
};
