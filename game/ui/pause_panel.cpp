/*
 * Connects the pause pop-up's buttons and sound switch to the game, UI and audio managers. Resume
 * only hides the pop-up and sets the game running, while both back buttons go through one shared
 * exit that also closes the level before it opens another panel. The sound switch holds no state
 * of its own: it is read from the audio manager at creation and on each show.
 */
#include "game/ui/pause_panel.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/manager/audio_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

void PausePanel::OnCreate() {
  UIBase::OnCreate();
  const engine::Transform& root = transform();
  _ResumeBtn = ui_find::Get<engine::Button>(root, "Resume");
  _backMenuBtn = ui_find::Get<engine::Button>(root, "BackMenu_cn");
  _backLevelDicBtn = ui_find::Get<engine::Button>(root, "BackLevelDic_cn");
  _musicBtn = ui_find::Get<engine::Toggle>(root, "Music_cn");
  SyncMusic();
  // Each listener keeps this reference and tests it first, so a click that comes after the panel
  // is gone does nothing.
  engine::Ref<PausePanel> self(this);
  if (_ResumeBtn)
    _ResumeBtn->onClick.AddListener([self] {
      if (self) self->OnReturnGameBtnDown();
    });
  if (_backMenuBtn)
    _backMenuBtn->onClick.AddListener([self] {
      if (self) self->OnBackMenuBtnDown();
    });
  if (_backLevelDicBtn)
    _backLevelDicBtn->onClick.AddListener([self] {
      if (self) self->OnBackLevelDicBtnDown();
    });
  if (_musicBtn)
    _musicBtn->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnmusicBtnValueChange(on);
    });
}

void PausePanel::OnShow() {
  UIBase::OnShow();
  SyncMusic();
}

// The switch shows the opposite of the mute flag. It is set without notification, since a normal
// change would run the handler and mute or unmute again.
void PausePanel::SyncMusic() {
  AudioManager* audio = AudioManager::Instance();
  if (_musicBtn && audio) _musicBtn->SetIsOnWithoutNotify(!audio->IsSFXMute());
}

void PausePanel::OnReturnGameBtnDown() {
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(UIName());
  if (GameManager* gm = GameManager::Instance()) gm->UpdateState(GameState::RUNNING);
}

// The order matters: the game is closed while still paused, and set running before the early
// return, so time does not stay stopped when there is no UI manager. Pop-ups and the level panel
// are closed before the requested panel opens.
void PausePanel::Leave(const char* panel) {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (gm) gm->OnGameClose();
  if (ui) ui->HideUI(UIName());
  if (gm) gm->UpdateState(GameState::RUNNING);
  if (!ui) return;
  ui->CloseAllPopup();
  ui->ClosePanel("LevelPanel");
  ui->ShowUIAsync(panel, UILayer::Normal);
}

void PausePanel::OnBackMenuBtnDown() { Leave("StartPanel"); }

void PausePanel::OnBackLevelDicBtnDown() { Leave("LevelDicPanel"); }

void PausePanel::OnmusicBtnValueChange(bool isOn) {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  if (isOn) {
    audio->UnmuteAll();
  } else {
    audio->MuteAll();
  }
  engine::Log::Info("SFX muted: {}", audio->IsSFXMute());
}
