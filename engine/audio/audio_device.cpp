/*
 * Owns the single mixer output and the table of reserved channels. Each successful open starts a
 * new generation, which lets clips and sources recognise chunks and channel numbers left from an
 * earlier one. Group settings live here too, and a revision counter tells sources to apply them
 * again.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_api.h"
#include "engine/core/log.h"

namespace engine {

bool AudioDevice::Open() {
  if (open_ || tried_) return open_;
  tried_ = true;
  std::string why;
  const MixerApi* mix = MixerApi::Get(&why);
  if (!mix) {
    Log::Warning("Audio: no mixer ({}); running muted", why);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("Audio: no audio subsystem ({}); running muted", SDL_GetError());
    return false;
  }
  if (mix->openAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("Audio: no audio device ({}); running muted", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  ++generation_;
  // One flag per channel, sized by the count the mixer actually granted.
  reserved_.assign(static_cast<size_t>(mix->allocateChannels(32)), false);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("Audio: device open ({} driver)", driver ? driver : "unknown");
  return true;
}

void AudioDevice::Close() {
  if (open_) {
    const MixerApi* mix = MixerApi::IfLoaded();  // an open device loaded it
    mix->haltChannel(-1);
    // Must run while open_ is still true and before closeAudio, since FreeChunk hands data back to
    // the mixer only for an open device of the same generation.
    for (AudioClip* clip : clips_) clip->FreeChunk();
    mix->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  open_ = false;
  tried_ = false;
  reserved_.clear();
}

int AudioDevice::AcquireChannel() {
  if (!open_) return -1;
  auto it = std::find(reserved_.begin(), reserved_.end(), false);
  if (it == reserved_.end()) {
    const size_t old = reserved_.size();
    // Doubles the channels when all are taken: with 32 reserved it asks for 64 and hands out
    // channel 32, the first new one. If the mixer grants no more, the caller gets -1.
    reserved_.resize(static_cast<size_t>(MixerApi::IfLoaded()->allocateChannels(static_cast<int>(old * 2))), false);
    if (reserved_.size() <= old) return -1;
    it = reserved_.begin() + static_cast<long>(old);
  }
  *it = true;
  return static_cast<int>(it - reserved_.begin());
}

void AudioDevice::ReleaseChannel(int channel) {
  if (!open_ || channel < 0 || channel >= static_cast<int>(reserved_.size())) return;
  MixerApi::IfLoaded()->haltChannel(channel);
  reserved_[static_cast<size_t>(channel)] = false;
}

int AudioDevice::PlayingChannels() { return open_ ? MixerApi::IfLoaded()->playing(-1) : 0; }

void AudioDevice::SetGroupVolume(AudioGroup group, float volume) {
  groupVolume_[static_cast<int>(group)] = std::clamp(volume, 0.0f, 1.0f);
  // Sources compare this count in Advance, so a group change reaches playing voices on their next
  // step.
  ++groupRevision_;
}

void AudioDevice::SetGroupMute(AudioGroup group, bool muted) {
  groupMuted_[static_cast<int>(group)] = muted;
  ++groupRevision_;
}

}  // namespace engine
