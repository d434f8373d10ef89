/*
 * Mirrors the audio manager's sound and vibration state in two switches and sends the player's
 * changes back to it. The state flows in through initData, at creation and before each show, and
 * out through the toggle handlers. Each switch has an "off" background that must be kept opposite
 * to it in both directions. The language button acts on the localization manager alone.
 */
#include "game/ui/setting_panel.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/manager/audio_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/ui_manager.h"

void SettingPanel::OnCreate() {
  UIBase::OnCreate();
  initData();
  engine::Ref<SettingPanel> self(this);
  if (_musicToggle)
    _musicToggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnMusicToggleValueChanged(on);
    });
  if (_handleToggle)
    _handleToggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnHandleToggleValueChanged(on);
    });
  if (_backBtn)
    _backBtn->onClick.AddListener([self] {
      if (self) self->OnBackButtonDown();
    });
  if (_languageBtn)
    _languageBtn->onClick.AddListener([self] {
      if (self) self->OnLanguageButtonDown();
    });
}

void SettingPanel::OnShow() {
  // Read again on each show, because the pause panel can change the same mute state while this
  // panel is hidden.
  initData();
  UIBase::OnShow();
}

// Setting the toggles without notification keeps this refresh from calling the handlers and
// writing the state back. Without an audio manager the widgets stay as they are.
void SettingPanel::initData() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  const bool soundOn = !audio->IsSFXMute();
  if (_musicToggle) _musicToggle->SetIsOnWithoutNotify(soundOn);
  if (_musicToggleBg) _musicToggleBg->SetActive(!soundOn);
  const bool vibrationOn = !audio->IsVibrationMuted();
  if (_handleToggle) _handleToggle->SetIsOnWithoutNotify(vibrationOn);
  if (_handleToggleBg) _handleToggleBg->SetActive(!vibrationOn);
}

void SettingPanel::OnMusicToggleValueChanged(bool isOn) {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  // The handler switches the background itself, since initData does not run after a click.
  if (_musicToggleBg) _musicToggleBg->SetActive(!isOn);
  if (isOn) {
    audio->UnmuteAll();
  } else {
    audio->MuteAll();
  }
  engine::Log::Info("SFX muted: {}", audio->IsSFXMute());
}

void SettingPanel::OnHandleToggleValueChanged(bool isOn) {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  if (_handleToggleBg) _handleToggleBg->SetActive(!isOn);
  if (isOn) {
    audio->OpenVibration();
  } else {
    audio->CloseVibration();
  }
  engine::Log::Info("SFX muted: {}", audio->IsSFXMute());
}

void SettingPanel::OnBackButtonDown() {
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(UIName());
}

void SettingPanel::OnLanguageButtonDown() {
  LocalizationManager* lm = LocalizationManager::Instance();
  if (!lm) return;
  // Any language other than English leads to English, so the button always alternates between the
  // two.
  lm->SwitchLanguage(lm->CurrentLanguage() == LocaleEnum::en ? LocaleEnum::cn : LocaleEnum::en);
}
