// AudioManager: the music, sound and vibration switches that the settings and pause
// panels toggle, kept in the store ("Music", "Effect", "Vibration"; 1 = on, the default)
// so that a switch holds across launches. This is the manager's thin first form: it
// holds the switches and remembers what was asked to play; the channels, the sound
// catalogue and the vibrator come with the audio work, behind the same operations.
#pragma once

#include <string>

#include "game/manager/singleton.h"

class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr float bgmVolume = 0.8f;

  /// Reads the stored switches.
  void Init() override;

  // Music.
  void PlayBGM(const std::string& clipName, float fadeDuration = 1.0f);
  void PlayBGMForce(const std::string& clipName, float fadeDuration = 1.0f);
  void PauseBGM() { _bgmPaused = true; }
  void ResumeBGM() { _bgmPaused = false; }
  void StopBGM() { _currentBgm.clear(); }
  const std::string& CurrentBGM() const { return _currentBgm; }
  bool IsBGMPaused() const { return _bgmPaused; }

  // Effects: asked for by name; silent while effects are muted.
  void PlaySFX(const std::string& clipName, float volumeScale = 1.0f, bool isLoop = false);
  void PlaySFXUnic(const std::string& clipName, float volumeScale = 1.0f, bool isLoop = false);
  void StopSFX() {}
  void StopLoopingSFX(const std::string& /*clipName*/) {}
  const std::string& LastSFX() const { return _lastSfx; }

  // Mute switches; each change is stored.
  bool IsBGMMute() const { return _bgmMuted; }
  void MuteBGM() { SetBgmMuted(true); }
  void UnmuteBGM() { SetBgmMuted(false); }
  bool IsSFXMute() const { return _sfxMuted; }
  void MuteSFX() { SetSfxMuted(true); }
  void UnmuteSFX() { SetSfxMuted(false); }
  void MuteAll();
  void UnmuteAll();

  // Vibration.
  bool IsVibrationMuted() const { return vibrateMuted; }
  void OpenVibration() { SetVibrationMuted(false); }
  void CloseVibration() { SetVibrationMuted(true); }
  /// A short pulse unless vibration is off; counted (no vibrator on desktop).
  void PulseVibration();
  int PulseCount() const { return _pulses; }

 private:
  void SetBgmMuted(bool muted);
  void SetSfxMuted(bool muted);
  void SetVibrationMuted(bool muted);

  bool _bgmMuted = false;
  bool _sfxMuted = false;
  bool vibrateMuted = false;
  bool _bgmPaused = false;
  std::string _currentBgm;
  std::string _lastSfx;
  int _pulses = 0;
};
