// PausePanel ("PausePanel"): the pause pop-up over a level: resume, back to the start
// screen, back to the level directory, and the sound switch. The level panel's pause
// button has already paused the game (time scale 0) when it opens.
#pragma once

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class PausePanel : public UIBase {
 public:
  void OnCreate() override;
  void OnShow() override;

  void OnReturnGameBtnDown();
  void OnBackMenuBtnDown();
  void OnBackLevelDicBtnDown();
  void OnmusicBtnValueChange(bool isOn);

  engine::Toggle* musicToggle() const { return _musicBtn.Get(); }

 private:
  void Leave(const char* panel);
  void SyncMusic();

  engine::Ref<engine::Button> _ResumeBtn, _backMenuBtn, _backLevelDicBtn;
  engine::Ref<engine::Toggle> _musicBtn;
};
