// SettingPanel ("SettingPanel"): the settings pop-up: sound, vibration and the
// interface language. Its widgets are set in the template. The sound and vibration
// switches act on the running audio manager; the language is stored.
#pragma once

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

class SettingPanel : public UIBase {
 public:
  engine::Ref<engine::Toggle> _musicToggle;
  /// Shown while the sound switch is off.
  engine::Ref<engine::GameObject> _musicToggleBg;
  engine::Ref<engine::Toggle> _handleToggle;
  /// Shown while the vibration switch is off.
  engine::Ref<engine::GameObject> _handleToggleBg;
  engine::Ref<engine::Button> _backBtn;
  /// Switches between English and Chinese.
  engine::Ref<engine::Button> _languageBtn;

  void OnCreate() override;
  void OnShow() override;

  void OnMusicToggleValueChanged(bool isOn);
  void OnHandleToggleValueChanged(bool isOn);
  void OnBackButtonDown();
  void OnLanguageButtonDown();

 private:
  void initData();
};
