/*
 * Plays sounds as voices, each pairing a clip with a mixer channel and a position. The position,
 * advanced by the AudioSystem, decides when a voice ends; the mixer is never asked, so a voice
 * without a channel runs its full time in silence. Play and PlayOneShot start voices and register
 * the source, and Advance or Stop ends them. A voice does not release its channel when destroyed,
 * so EndVoice has to come before it is dropped.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_api.h"
#include "engine/scene/scene.h"

namespace engine {

AudioSource::~AudioSource() {
  EndVoice(main_);
  for (Voice& v : oneShots_) EndVoice(v);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves its playback undisturbed.
  if (clip == clip_) return;
  EndVoice(main_);
  mainPlaying_ = false;
  main_.position = 0.0f;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolumes();
}

void AudioSource::SetGroup(AudioGroup group) {
  group_ = group;
  ApplyVolumes();
}

float AudioSource::effectiveVolume(float volumeScale) const {
  if (mute_ || AudioDevice::groupMuted(group_)) return 0.0f;
  return std::clamp(volume_ * volumeScale * AudioDevice::groupVolume(group_), 0.0f, 1.0f);
}

void AudioSource::StartVoice(Voice& voice) {
  voice.position = 0.0f;
  // Each early return leaves the voice silent but still timed by Advance.
  if (!AudioDevice::Open() || !voice.clip) return;
  Mix_Chunk* chunk = voice.clip->chunk();
  if (!chunk) return;
  // A restarted own clip reuses the channel it still holds.
  if (!Live(voice)) {
    voice.channel = AudioDevice::AcquireChannel();
    voice.generation = AudioDevice::generation();
  }
  if (voice.channel < 0) return;
  const MixerApi& mix = *MixerApi::IfLoaded();  // the open device loaded it
  // Set before playing, so the sound does not begin at the level the channel's last user left.
  // Volume 0.5 in a group at 0.5 gives 0.25, or 32 of the mixer's 128.
  mix.volume(voice.channel, static_cast<int>(std::lround(effectiveVolume(voice.volumeScale) * MIX_MAX_VOLUME)));
  mix.playChannelTimed(voice.channel, chunk, voice.loop ? -1 : 0, -1);
  // Reached by a one-shot started on a paused source, which then waits for UnPause or Play.
  if (paused_) mix.pause(voice.channel);
}

void AudioSource::EndVoice(Voice& voice) {
  // A channel number from an earlier device opening may now belong to another source, so only a
  // live one is released.
  if (Live(voice)) AudioDevice::ReleaseChannel(voice.channel);
  voice.channel = -1;
}

void AudioSource::ApplyVolumes() {
  // Recorded even without a device, so Advance does not call this again every frame.
  seenGroupRevision_ = AudioDevice::groupRevision();
  if (!AudioDevice::isOpen()) return;
  auto apply = [this](const Voice& v) {
    if (Live(v)) MixerApi::IfLoaded()->volume(v.channel, static_cast<int>(std::lround(effectiveVolume(v.volumeScale) * MIX_MAX_VOLUME)));
  };
  apply(main_);
  for (const Voice& v : oneShots_) apply(v);
}

void AudioSource::Play() {
  if (!clip_) return;
  paused_ = false;
  // Clearing paused_ covers the whole source, so paused one-shots have to sound again too.
  for (Voice& v : oneShots_) {
    if (Live(v)) MixerApi::IfLoaded()->resume(v.channel);
  }
  // Halts without releasing, so StartVoice keeps the same channel.
  if (Live(main_)) MixerApi::IfLoaded()->haltChannel(main_.channel);
  main_.clip = clip_;
  // Copied at this point, so a later SetLoop counts from the next Play.
  main_.loop = loop_;
  main_.volumeScale = 1.0f;
  StartVoice(main_);
  mainPlaying_ = true;
  AudioSystem::Of(scene()).Register(this);
}

void AudioSource::Stop() {
  EndVoice(main_);
  mainPlaying_ = false;
  main_.position = 0.0f;
  for (Voice& v : oneShots_) EndVoice(v);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (Live(main_)) MixerApi::IfLoaded()->pause(main_.channel);
  for (const Voice& v : oneShots_) {
    if (Live(v)) MixerApi::IfLoaded()->pause(v.channel);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (Live(main_)) MixerApi::IfLoaded()->resume(main_.channel);
  for (const Voice& v : oneShots_) {
    if (Live(v)) MixerApi::IfLoaded()->resume(v.channel);
  }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  Voice v;
  v.clip = std::move(clip);
  v.volumeScale = std::max(0.0f, volumeScale);
  v.loop = false;
  StartVoice(v);
  oneShots_.push_back(std::move(v));
  AudioSystem::Of(scene()).Register(this);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  return mainPlaying_ || !oneShots_.empty();
}

void AudioSource::Start() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnEnable() { AudioSystem::Of(scene()).Register(this); }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Advance(float seconds) {
  // Comes before the pause check, so group changes also reach paused voices.
  if (seenGroupRevision_ != AudioDevice::groupRevision()) ApplyVolumes();
  if (paused_) return;
  if (mainPlaying_ && main_.clip) {
    const float length = main_.clip->length();
    main_.position += seconds;
    if (main_.loop && length > 0.0f) {
      // Keeps the overshoot: a 2 s loop at 1.9 s advanced by 0.25 s continues at 0.15 s. A loop of
      // zero length takes the branch below and ends.
      main_.position = std::fmod(main_.position, length);
    } else if (main_.position >= length) {
      EndVoice(main_);
      mainPlaying_ = false;
      main_.position = 0.0f;
    }
  }
  for (size_t i = 0; i < oneShots_.size();) {
    Voice& v = oneShots_[i];
    v.position += seconds;
    if (v.position >= v.clip->length()) {
      EndVoice(v);
      // The next voice moves into slot i, so i advances only when a voice is kept.
      oneShots_.erase(oneShots_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace engine
