#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::string label, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), label_(std::move(label)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  AudioDevice::Track(this);
}

AudioClip::~AudioClip() {
  FreeChunk();
  AudioDevice::Untrack(this);
}

void AudioClip::FreeChunk() {
  if (chunk_ && AudioDevice::isOpen() && chunkGeneration_ == AudioDevice::generation()) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  chunkGeneration_ = -1;
}

Mix_Chunk* AudioClip::chunk() {
  if (!AudioDevice::isOpen()) return nullptr;
  if (chunk_ && chunkGeneration_ == AudioDevice::generation()) return chunk_;
  chunk_ = nullptr;
  // Through an in-memory WAV, so the mixer converts rate and channels to the device's.
  const std::string wav = Synth::EncodeWav(samples_, sampleRate_);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk_) {
    Log::Warning("Audio: clip '{}' could not be prepared for the device ({})", name_, Mix_GetError());
    return nullptr;
  }
  chunkGeneration_ = AudioDevice::generation();
  return chunk_;
}

}  // namespace engine
