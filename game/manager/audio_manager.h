// AudioManager: the music, the sound effects, a voice channel and vibration.
//
// Three channels live on the manager's object: music (looping), effects (one-shots
// that overlap) and voice. The catalogue is built asynchronously from the sound assets
// labelled "Bgm" and then "Sfx" (music wins a name clash); until both loads have
// completed every request is reported as not found and dropped. Music changes fade out
// and in over the requested seconds; PlaySFXUnic does not restart an effect of the same
// name while the effect channel is still busy; dedicated looping channels (a pouring
// shower) are added and removed by name, and an effect asked for with the loop flag
// runs on one of them so that it lasts until it is stopped.
//
// The music, effect and vibration switches are kept in the store ("Music", "Effect",
// "Vibration"; 1 = on, the default) so that the settings panel's choice holds across
// launches. On Android vibration asks the activity's vibrator service for a one-shot
// through the native bridge (an amplitude from API level 26 on); on a desktop it goes to
// a controller's rumble or a haptic device when one exists (engine::Vibrator) and is
// otherwise a logged no-op; switched off, nothing happens anywhere.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_handle.h"
#include "engine/scene/ref.h"
#include "game/manager/singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioManager : public Singleton<AudioManager> {
 public:
  /// The music volume every music request sets, and the fade-in ceiling.
  static constexpr float bgmVolume = 0.8f;
  static constexpr float kPulseSeconds = 0.8f;
  std::string sfxLabel = "Sfx";
  static constexpr const char* kBgmLabel = "Bgm";

  /// Channels, the stored switches and the catalogue load.
  void Init() override;
  void OnDestroy() override;

  /// Both catalogue loads have completed.
  bool IsCatalogueReady() const { return _catalogueReady; }
  /// The clip of that name, or null.
  std::shared_ptr<engine::AudioClip> FindClip(const std::string& clipName) const;

  // Music.
  void PlayBGM(const std::string& clipName, float fadeDuration = 1.0f);
  /// Restarts the track from its beginning with a fade even when it is playing.
  void PlayBGMForce(const std::string& clipName, float fadeDuration = 1.0f);
  void PauseBGM();
  void ResumeBGM();
  void StopBGM();
  void SetBGMVolume(float volume);
  /// The track last asked for and found ("" when none).
  const std::string& CurrentBGM() const { return _currentBgm; }
  bool IsBGMPaused() const { return _bgmPaused; }
  bool IsFading() const { return _fadeRoutine.valid(); }

  // Effects.
  /// With `isLoop` the effect sounds on its own looping channel under its name (ended
  /// by StopLoopingSFX) rather than as a one-shot that would stop after one pass.
  void PlaySFX(const std::string& clipName, float volumeScale = 1.0f, bool isLoop = false);
  /// As PlaySFX, but not while an effect of the same name still keeps the channel busy.
  void PlaySFXUnic(const std::string& clipName, float volumeScale = 1.0f, bool isLoop = false);
  /// Cuts every effect on the effect channel, even one started this frame.
  void StopSFX();
  void PlayVoiceSFX(const std::string& clipName, float volumeScale = 1.0f, bool isLoop = false);
  /// A dedicated looping channel under the clip's name, replacing an earlier one.
  void PlayLoopingSFX(const std::string& clipName, float volumeScale = 1.0f);
  void StopLoopingSFX(const std::string& clipName);
  void StopAllLoopingSFX();
  void SetSFXVolume(float volume);
  /// The last effect started while effects were audible ("" when none).
  const std::string& LastSFX() const { return _lastSfx; }
  bool HasLoopingSFX(const std::string& clipName) const { return _loopingSFXClips.contains(clipName); }

  // Mute switches; each change is stored.
  bool IsBGMMute() const { return _bgmMuted; }
  void MuteBGM() { SetBgmMuted(true); }
  void UnmuteBGM() { SetBgmMuted(false); }
  /// Effects and voice both muted.
  bool IsSFXMute() const { return _sfxMuted && _voiceMuted; }
  void MuteSFX() { SetSfxMuted(true); }
  void UnmuteSFX() { SetSfxMuted(false); }
  void MuteAll();
  void UnmuteAll();

  // Vibration.
  bool IsVibrationMuted() const { return vibrateMuted; }
  void OpenVibration() { SetVibrationMuted(false); }
  void CloseVibration() { SetVibrationMuted(true); }
  /// A 0.8 s pulse at full strength unless vibration is off.
  void PulseVibration();
  /// Vibrates for `duration` seconds at `intensity` (0..1) unless vibration is off.
  void PlayVibration(float duration, float intensity);
  /// Pulses asked for while vibration was on (felt or not: desktops rarely rumble).
  int PulseCount() const { return _pulses; }

  engine::AudioSource* bgmSource() const { return _bgmSource.Get(); }
  engine::AudioSource* sfxSource() const { return _sfxSource.Get(); }
  engine::AudioSource* voiceSource() const { return _voiceSource.Get(); }

 private:
  void LoadCatalogue();
  engine::Routine FadeSwitchBGM(std::shared_ptr<engine::AudioClip> newClip, float duration);
  engine::Routine VibrateFor(float duration, float intensity);
  void Vibrate(float duration, float intensity);
  /// On Android (the engine's player class is there) the phone's vibrator through the
  /// native bridge, and true; false elsewhere.
  bool AndroidVibrate(float duration, float intensity);
  void PlayLoopingFromEffect(const std::string& clipName, float volumeScale);
  /// FindClip, logging `missing` + the name when there is no such clip.
  std::shared_ptr<engine::AudioClip> FindClipOrWarn(const std::string& clipName, const char* missing) const;
  /// A one-shot on the effect channel, or the looping effect channel when isLoop.
  void PlayEffect(engine::AudioSource& sfx, const std::shared_ptr<engine::AudioClip>& clip, const std::string& clipName,
                  float volumeScale, bool isLoop);
  engine::AudioSource* Channel(engine::Ref<engine::AudioSource>& slot, int group, bool loop);
  void StartFade(const std::shared_ptr<engine::AudioClip>& clip, float fadeDuration);
  void SetBgmMuted(bool muted);
  void SetSfxMuted(bool muted);
  void SetVibrationMuted(bool muted);

  engine::Ref<engine::AudioSource> _bgmSource, _sfxSource, _voiceSource;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> _audioDictionary;
  std::vector<std::shared_ptr<engine::AudioClip>> bgmClips, sfxClips;
  engine::AssetHandle _loadHandle, _loadSfxHandle;
  engine::RoutineHandle _fadeRoutine;
  std::string priviousSFXClips;
  std::map<std::string, engine::Ref<engine::AudioSource>> _loopingSFXClips;
  bool _catalogueReady = false;
  bool _bgmMuted = false;
  bool _sfxMuted = false;
  bool _voiceMuted = false;
  bool vibrateMuted = false;
  bool _bgmPaused = false;
  bool _noVibratorLogged = false;
  std::string _currentBgm;
  std::string _lastSfx;
  int _pulses = 0;
};
