/*
 * Plays music, effects and voice through sources on the manager's own object, and drives
 * vibration. Init creates the three fixed channels, starts the catalogue load and applies the
 * stored switches. Play requests look their clip up by name in _audioDictionary and are dropped
 * with a warning if it is absent, which includes the time before loading ends. Music changes pass
 * through a single fade routine, and looping effects get a source each, kept by name in
 * _loopingSFXClips. The mute setters update the flag, the live sources and the store together.
 */
#include "game/manager/audio_manager.h"

#include <algorithm>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/vibrator.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/native_object.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/manager/store_manager.h"

// The channels must exist before the mute flags can be applied to them at the end. Without a store
// the flags keep their defaults and everything is audible.
void AudioManager::Init() {
  Singleton<AudioManager>::Init();
  _audioDictionary.clear();
  Channel(_bgmSource, static_cast<int>(engine::AudioGroup::Music), true);
  Channel(_sfxSource, static_cast<int>(engine::AudioGroup::Effects), false);
  Channel(_voiceSource, static_cast<int>(engine::AudioGroup::Voice), false);
  LoadCatalogue();
  if (StoreManager* store = StoreManager::Instance()) {
    // A stored 1 means on and any other value mutes. Effects and voice share one stored switch.
    _bgmMuted = store->GetAudioMusicStatue() != 1;
    _sfxMuted = _voiceMuted = store->GetAudioEffectStatue() != 1;
    vibrateMuted = store->GetVibrationStatue() != 1;
  }
  if (auto* s = _bgmSource.Get()) s->SetMute(_bgmMuted);
  if (auto* s = _sfxSource.Get()) s->SetMute(_sfxMuted);
  if (auto* s = _voiceSource.Get()) s->SetMute(_voiceMuted);
}

// A filled slot is returned as it is, so a second Init adds no second source to the object; the
// group and loop flag are set at creation alone.
engine::AudioSource* AudioManager::Channel(engine::Ref<engine::AudioSource>& slot, int group, bool loop) {
  if (!slot) {
    slot = gameObject().AddComponent<engine::AudioSource>();
    slot->SetGroup(static_cast<engine::AudioGroup>(group));
    slot->SetLoop(loop);
  }
  return slot.Get();
}

void AudioManager::OnDestroy() {
  if (_loadHandle.IsValid()) _loadHandle.Release();
  if (_loadSfxHandle.IsValid()) _loadSfxHandle.Release();
  Singleton<AudioManager>::OnDestroy();
}

// The effects load is started from the music load's completion, so both clip lists are present
// when the dictionary is built. A failed load counts as an empty list and the chain still
// completes.
void AudioManager::LoadCatalogue() {
  _catalogueReady = false;
  bgmClips.clear();
  sfxClips.clear();
  auto clipsOf = [](const engine::AssetHandle& handle) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    if (handle.Succeeded())
      for (const auto& asset : handle.assets())
        if (asset && asset->clip) clips.push_back(asset->clip);
    return clips;
  };
  // The loads may complete after the manager has been destroyed, so the callbacks hold a reference
  // and test it instead of capturing this.
  const engine::Ref<AudioManager> self(this);
  _loadHandle = engine::AssetLoader::Instance().LoadByLabelAsync(kBgmLabel);
  _loadHandle.Completed([self, clipsOf](const engine::AssetHandle& music) {
    AudioManager* me = self.Get();
    if (!me) return;
    me->bgmClips = clipsOf(music);
    me->_loadSfxHandle = engine::AssetLoader::Instance().LoadByLabelAsync(me->sfxLabel);
    me->_loadSfxHandle.Completed([self, clipsOf](const engine::AssetHandle& effects) {
      AudioManager* m = self.Get();
      if (!m) return;
      m->sfxClips = clipsOf(effects);
      m->_audioDictionary.clear();
      // Clips without samples are left out and will be reported as not found. Among music clips of
      // one name the later replaces the earlier; among effects the first stays, and a name already
      // taken by music is skipped.
      for (const auto& clip : m->bgmClips)
        if (!clip->samples().empty()) m->_audioDictionary[clip->name()] = clip;
      for (const auto& clip : m->sfxClips)
        if (!clip->samples().empty() && !m->_audioDictionary.contains(clip->name()))
          m->_audioDictionary[clip->name()] = clip;
      // Set last, so that IsCatalogueReady never reports true over a half-built dictionary.
      m->_catalogueReady = true;
    });
  });
}

std::shared_ptr<engine::AudioClip> AudioManager::FindClip(const std::string& clipName) const {
  const auto it = _audioDictionary.find(clipName);
  return it == _audioDictionary.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- music

void AudioManager::StartFade(const std::shared_ptr<engine::AudioClip>& clip, float fadeDuration) {
  // Two fades at once would both move the volume of the one music channel and swap clips under
  // each other, so the running one is stopped first.
  if (_fadeRoutine.valid()) StopRoutine(_fadeRoutine);
  _fadeRoutine = {};
  _fadeRoutine = StartRoutine(FadeSwitchBGM(clip, fadeDuration));
}

// Three outcomes once the clip is found: a track already playing goes on undisturbed, another
// track is faded in, and the same track held by the channel but not playing is unpaused, so paused
// music continues from where it was.
void AudioManager::PlayBGM(const std::string& clipName, float fadeDuration) {
  engine::Log::Info("PlayBGM: " + clipName);
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到背景音乐: ");
  if (!clip) return;
  engine::AudioSource* bgm = _bgmSource.Get();
  if (!bgm) return;
  _currentBgm = clipName;
  _bgmPaused = false;
  // Done before the fade starts, because FadeSwitchBGM takes the channel's volume at its start as
  // both the rate and the target. It also undoes a level left by SetBGMVolume or by an interrupted
  // fade.
  bgm->SetVolume(bgmVolume);
  if (bgm->clip() == clip && bgm->isPlaying()) return;
  // An empty channel counts as holding another clip: the first track fades in too.
  if (bgm->clip() != clip)
    StartFade(clip, fadeDuration);
  else
    bgm->UnPause();
}

void AudioManager::PlayBGMForce(const std::string& clipName, float fadeDuration) {
  engine::Log::Info("PlayBGM: " + clipName);
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到背景音乐: ");
  if (!clip) return;
  engine::AudioSource* bgm = _bgmSource.Get();
  if (!bgm) return;
  _currentBgm = clipName;
  _bgmPaused = false;
  bgm->SetVolume(bgmVolume);
  // Stopping silences the current pass at once. The fade's downward half still runs its time
  // before the track starts from the beginning.
  if (bgm->clip() == clip && bgm->isPlaying()) bgm->Stop();
  StartFade(clip, fadeDuration);
}

// Lowers the volume to zero, swaps the clip, then raises it again, each half taking about the
// given duration. From 0.8 with a duration of 1 second and frames of 0.02 seconds, a step is 0.8 *
// 0.02 / 1 = 0.016, so about 50 frames down and 50 up, two seconds in all.
engine::Routine AudioManager::FadeSwitchBGM(std::shared_ptr<engine::AudioClip> newClip, float duration) {
  engine::AudioSource* bgm = _bgmSource.Get();
  if (!bgm) co_return;
  const float startVolume = bgm->volume();
  // A zero or negative duration must not be divided by. The tiny value makes the first downward
  // step larger than the whole volume, so the old track is cut at once.
  const float safeDuration = duration > 0.0f ? duration : 1e-6f;
  while (bgm->volume() > 0.0f && startVolume > 0.0f) {
    bgm->SetVolume(std::max(0.0f, bgm->volume() - startVolume * engine::Time::deltaTime() / safeDuration));
    // Leaves before the wait, so the new clip starts in the same frame in which the volume reaches
    // zero.
    if (bgm->volume() <= 0.0f) break;
    co_await engine::NextFrame();
  }
  bgm->SetClip(newClip);
  bgm->SetLoop(true);
  bgm->Play();
  // Stops at the lower of the starting volume and bgmVolume.
  while (bgm->volume() < startVolume && bgm->volume() < bgmVolume) {
    co_await engine::NextFrame();
    bgm->SetVolume(bgm->volume() + startVolume * engine::Time::deltaTime() / safeDuration);
  }
  // A finished fade has to clear its own handle; IsFading and StartFade both judge by it.
  _fadeRoutine = {};
}

void AudioManager::PauseBGM() {
  _bgmPaused = true;
  if (auto* s = _bgmSource.Get()) s->Pause();
}

void AudioManager::ResumeBGM() {
  _bgmPaused = false;
  if (auto* s = _bgmSource.Get()) s->UnPause();
}

// The fade must be stopped as well as the channel: left running, it would reach its swap and call
// Play on the new clip after the music had been stopped.
void AudioManager::StopBGM() {
  _currentBgm.clear();
  if (_fadeRoutine.valid()) StopRoutine(_fadeRoutine);
  _fadeRoutine = {};
  if (auto* s = _bgmSource.Get()) s->Stop();
}

// Lasts until the next music request that finds its clip, which sets bgmVolume again.
void AudioManager::SetBGMVolume(float volume) {
  if (auto* s = _bgmSource.Get()) s->SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

// ---------------------------------------------------------------- effects

std::shared_ptr<engine::AudioClip> AudioManager::FindClipOrWarn(const std::string& clipName,
                                                                const char* missing) const {
  std::shared_ptr<engine::AudioClip> clip = FindClip(clipName);
  if (!clip) engine::Log::Warning(missing + clipName);
  return clip;
}

// Shared end of PlaySFX and PlaySFXUnic. A looping request leaves the effect channel alone; a
// one-shot is still sent to it while muted, but is not recorded as the last effect.
void AudioManager::PlayEffect(engine::AudioSource& sfx, const std::shared_ptr<engine::AudioClip>& clip,
                              const std::string& clipName, float volumeScale, bool isLoop) {
  if (isLoop) {
    PlayLoopingFromEffect(clipName, volumeScale);
    return;
  }
  sfx.PlayOneShot(clip, volumeScale);
  if (!_sfxMuted) _lastSfx = clipName;
}

void AudioManager::PlaySFX(const std::string& clipName, float volumeScale, bool isLoop) {
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到音效: ");
  if (!clip) return;
  engine::AudioSource* sfx = _sfxSource.Get();
  if (!sfx) return;
  sfx->SetLoop(isLoop);
  PlayEffect(*sfx, clip, clipName, volumeScale, isLoop);
}

// The busy test covers the whole effect channel, not the one sound: if "a" was started here and
// has ended while "b" from PlaySFX still sounds, a new request for "a" is ignored. Asking for a
// different name goes through and becomes the name compared next time.
void AudioManager::PlaySFXUnic(const std::string& clipName, float volumeScale, bool isLoop) {
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到音效: ");
  if (!clip) return;
  engine::AudioSource* sfx = _sfxSource.Get();
  if (!sfx) return;
  sfx->SetLoop(isLoop);
  if (clipName == priviousSFXClips && sfx->isPlaying()) return;
  priviousSFXClips = clipName;
  PlayEffect(*sfx, clip, clipName, volumeScale, isLoop);
}

// Looping effects and the voice have sources of their own and are not stopped here.
void AudioManager::StopSFX() {
  if (engine::AudioSource* sfx = _sfxSource.Get(); sfx && sfx->isPlaying()) sfx->Stop();
}

void AudioManager::PlayVoiceSFX(const std::string& clipName, float volumeScale, bool isLoop) {
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到音效: ");
  if (!clip) return;
  engine::AudioSource* voice = _voiceSource.Get();
  if (!voice) return;
  voice->SetClip(clip);
  voice->SetLoop(isLoop);
  voice->PlayOneShot(clip, volumeScale);
}

void AudioManager::PlayLoopingSFX(const std::string& clipName, float volumeScale) {
  std::shared_ptr<engine::AudioClip> clip = FindClipOrWarn(clipName, "未找到音效: ");
  if (!clip) return;
  // The map holds one source per name. Without this the old source would drop out of the map below
  // and go on sounding with nothing left to stop it by.
  StopLoopingSFX(clipName);
  auto* source = gameObject().AddComponent<engine::AudioSource>();
  source->SetGroup(engine::AudioGroup::Effects);
  source->SetClip(clip);
  source->SetLoop(true);
  source->SetVolume(std::clamp(volumeScale, 0.0f, 1.0f));
  // A looping effect is an effect: it keeps quiet while effects are muted.
  source->SetMute(_sfxMuted);
  source->Play();
  _loopingSFXClips[clipName] = source;
}

// A one-shot never repeats, so an effect asked for with the loop flag (a pouring
// shower) would fall silent after one pass while the water still runs, and the
// StopLoopingSFX that ends the pour would find nothing. It runs on its own looping
// channel instead; a request while that channel already sounds leaves it alone.
void AudioManager::PlayLoopingFromEffect(const std::string& clipName, float volumeScale) {
  // An entry alone is not enough: if its source is gone or no longer playing, PlayLoopingSFX
  // replaces it with a new one.
  const auto it = _loopingSFXClips.find(clipName);
  if (it != _loopingSFXClips.end())
    if (engine::AudioSource* source = it->second.Get(); source && source->isPlaying()) return;
  PlayLoopingSFX(clipName, volumeScale);
  if (!_sfxMuted) _lastSfx = clipName;
}

void AudioManager::StopLoopingSFX(const std::string& clipName) {
  const auto it = _loopingSFXClips.find(clipName);
  if (it == _loopingSFXClips.end()) return;
  // The source may already have gone with its object; the entry is erased either way, so
  // HasLoopingSFX turns false. Stopping before Destroy makes the silence independent of when the
  // destruction takes effect.
  if (engine::AudioSource* source = it->second.Get()) {
    source->Stop();
    scene().Destroy(source);
  }
  _loopingSFXClips.erase(it);
}

void AudioManager::StopAllLoopingSFX() {
  for (auto& [name, ref] : _loopingSFXClips) {
    if (engine::AudioSource* source = ref.Get()) {
      source->Stop();
      scene().Destroy(source);
    }
  }
  _loopingSFXClips.clear();
}

// Applies to the effect and voice channels. Looping effects keep the volume they were started
// with.
void AudioManager::SetSFXVolume(float volume) {
  const float v = std::clamp(volume, 0.0f, 1.0f);
  if (auto* s = _sfxSource.Get()) s->SetVolume(v);
  if (auto* s = _voiceSource.Get()) s->SetVolume(v);
}

// ---------------------------------------------------------------- mute

void AudioManager::MuteAll() {
  SetBgmMuted(true);
  SetSfxMuted(true);
}

void AudioManager::UnmuteAll() {
  SetBgmMuted(false);
  SetSfxMuted(false);
}

// Muting leaves volume and playback alone, so a fade in progress continues unheard and unmuting
// picks the music up at its current position.
void AudioManager::SetBgmMuted(bool muted) {
  _bgmMuted = muted;
  if (auto* s = _bgmSource.Get()) s->SetMute(muted);
  if (StoreManager* store = StoreManager::Instance()) store->SetAudioMusicStatue(muted ? 0 : 1);
}

void AudioManager::SetSfxMuted(bool muted) {
  _sfxMuted = _voiceMuted = muted;
  if (auto* s = _sfxSource.Get()) s->SetMute(muted);
  if (auto* s = _voiceSource.Get()) s->SetMute(muted);
  // Loops already running need the change one by one; those started later read _sfxMuted in
  // PlayLoopingSFX.
  for (auto& [name, ref] : _loopingSFXClips)
    if (engine::AudioSource* source = ref.Get()) source->SetMute(muted);
  if (StoreManager* store = StoreManager::Instance()) store->SetAudioEffectStatue(muted ? 0 : 1);
}

// ---------------------------------------------------------------- vibration

void AudioManager::SetVibrationMuted(bool muted) {
  vibrateMuted = muted;
  if (StoreManager* store = StoreManager::Instance()) store->SetVibrationStatue(muted ? 0 : 1);
}

// The count rises before the device is tried, so it includes pulses that no hardware could
// produce.
void AudioManager::PulseVibration() {
  if (vibrateMuted) return;
  ++_pulses;
  Vibrate(kPulseSeconds, 1.0f);
}

void AudioManager::PlayVibration(float duration, float intensity) {
  if (vibrateMuted) return;
  ++_pulses;
  StartRoutine(VibrateFor(duration, intensity));
}

engine::Routine AudioManager::VibrateFor(float duration, float intensity) {
  Vibrate(duration, intensity);
  co_await engine::WaitForSeconds(duration);
}

// The result says whether Android is responsible, not whether the phone buzzed. A missing activity
// or vibrator, or a failed call, still returns true, which keeps Vibrate from going on to the
// desktop rumble.
bool AudioManager::AndroidVibrate(float duration, float intensity) {
  const std::shared_ptr<engine::NativeService> service = engine::NativeBridge::Service();
  if (!service || !service->HasClass(engine::NativeBridge::kPlayerClass)) return false;  // not on Android
  // Both conversions cut off the fraction: 0.8 seconds becomes 800 ms and intensity 0.5 becomes
  // 127 of 255. An intensity of 0.003 gives 0.765, hence 0, and falls under the test below.
  const auto milliseconds = static_cast<int64_t>(std::max(0.0f, duration) * 1000.0f);
  const auto amplitude = static_cast<int32_t>(std::clamp(intensity, 0.0f, 1.0f) * 255.0f);
  // The platform refuses a one-shot of no length or no strength (it throws): nothing to feel.
  if (milliseconds <= 0 || amplitude <= 0) return true;
  try {
    // Every object is released when its NativeObject goes, at the latest at the end here.
    const engine::NativeObject activity(
        engine::NativeClass::Open(engine::NativeBridge::kPlayerClass).GetStatic("currentActivity"));
    if (!activity) return true;
    const engine::NativeObject vibrator(activity.Call("getSystemService", {std::string("vibrator")}));
    if (!vibrator) return true;
    const engine::NativeValue sdk = engine::NativeClass::Open("android.os.Build$VERSION").GetStatic("SDK_INT");
    const int32_t* level = std::get_if<int32_t>(&sdk);
    // From level 26 the one-shot effect carries the amplitude. Older systems, or a level that does
    // not come back as an int, get the plain call with a length alone, at whatever strength the
    // device uses.
    if (level && *level > 25) {
      const engine::NativeObject effect(engine::NativeClass::Open("android.os.VibrationEffect")
                                            .CallStatic("createOneShot", {milliseconds, amplitude}));
      if (effect) vibrator.Call("vibrate", {effect.handle()});
    } else {
      vibrator.Call("vibrate", {milliseconds});
    }
  } catch (const std::exception& e) {
    // A refused call on the native side must not end the game over a buzz.
    engine::Log::Error("Vibration: the Android vibrator failed: {}", e.what());
  }
  return true;
}

// Tries the phone first, then a controller or haptic device, and logs once if neither is there.
void AudioManager::Vibrate(float duration, float intensity) {
  if (AndroidVibrate(duration, intensity)) return;
  if (engine::Vibrator::Rumble(duration, intensity)) return;
  // Most desktops cannot rumble; say so once rather than at every death.
  if (!_noVibratorLogged) {
    _noVibratorLogged = true;
    engine::Log::Info("Vibration: no rumble device, the pulse is not felt");
  }
}
