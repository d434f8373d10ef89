#include "game/manager/audio_manager.h"

#include "engine/core/log.h"
#include "game/manager/store_manager.h"

void AudioManager::Init() {
  Singleton<AudioManager>::Init();
  if (StoreManager* store = StoreManager::Instance()) {
    _bgmMuted = store->GetAudioMusicStatue() != 1;
    _sfxMuted = store->GetAudioEffectStatue() != 1;
    vibrateMuted = store->GetVibrationStatue() != 1;
  }
}

void AudioManager::PlayBGM(const std::string& clipName, float /*fadeDuration*/) {
  engine::Log::Info("PlayBGM: {}", clipName);
  _currentBgm = clipName;
  _bgmPaused = false;
}

void AudioManager::PlayBGMForce(const std::string& clipName, float fadeDuration) { PlayBGM(clipName, fadeDuration); }

void AudioManager::PlaySFX(const std::string& clipName, float /*volumeScale*/, bool /*isLoop*/) {
  if (!_sfxMuted) _lastSfx = clipName;
}

void AudioManager::PlaySFXUnic(const std::string& clipName, float volumeScale, bool isLoop) {
  PlaySFX(clipName, volumeScale, isLoop);
}

void AudioManager::MuteAll() {
  SetBgmMuted(true);
  SetSfxMuted(true);
}

void AudioManager::UnmuteAll() {
  SetBgmMuted(false);
  SetSfxMuted(false);
}

void AudioManager::PulseVibration() {
  if (!vibrateMuted) ++_pulses;
}

void AudioManager::SetBgmMuted(bool muted) {
  _bgmMuted = muted;
  if (StoreManager* store = StoreManager::Instance()) store->SetAudioMusicStatue(muted ? 0 : 1);
}

void AudioManager::SetSfxMuted(bool muted) {
  _sfxMuted = muted;
  if (StoreManager* store = StoreManager::Instance()) store->SetAudioEffectStatue(muted ? 0 : 1);
}

void AudioManager::SetVibrationMuted(bool muted) {
  vibrateMuted = muted;
  if (StoreManager* store = StoreManager::Instance()) store->SetVibrationStatue(muted ? 0 : 1);
}
