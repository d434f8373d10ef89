#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_api.h"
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
  if (chunk_ && AudioDevice::isOpen() && chunkGeneration_ == AudioDevice::generation())
    MixerApi::IfLoaded()->freeChunk(chunk_);
  chunk_ = nullptr;
  chunkGeneration_ = -1;
}

Mix_Chunk* AudioClip::DirectChunk() const {
  // When the device plays 16-bit samples at the clip's rate, the mixer's buffer is
  // the clip's samples as 16-bit, repeated on each channel: written in one pass,
  // without the WAV file and the converted copies the mixer would make of it.
  const MixerApi* mix = MixerApi::IfLoaded();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!mix || mix->querySpec(&frequency, &format, &channels) == 0 || frequency != sampleRate_ || format != AUDIO_S16SYS ||
      channels < 1 || samples_.empty())
    return nullptr;
  const size_t bytes = samples_.size() * static_cast<size_t>(channels) * sizeof(int16_t);
  if (bytes > 0xFFFFFFFFu) return nullptr;
  auto* pcm = static_cast<int16_t*>(SDL_malloc(bytes));
  if (!pcm) return nullptr;
  int16_t* out = pcm;
  for (float v : samples_) {
    const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    for (int c = 0; c < channels; ++c) *out++ = s;
  }
  Mix_Chunk* chunk = mix->quickLoadRaw(reinterpret_cast<Uint8*>(pcm), static_cast<Uint32>(bytes));
  if (!chunk) {
    SDL_free(pcm);
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
  return chunk;
}

Mix_Chunk* AudioClip::chunk() {
  if (!AudioDevice::isOpen()) return nullptr;
  if (chunk_ && chunkGeneration_ == AudioDevice::generation()) return chunk_;
  chunk_ = DirectChunk();
  if (!chunk_) {
    // Through an in-memory WAV, so the mixer converts rate and channels to the device's.
    const std::string wav = Synth::EncodeWav(samples_, sampleRate_);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    const MixerApi* mix = MixerApi::IfLoaded();
    chunk_ = rw && mix ? mix->loadWavRw(rw, 1) : nullptr;
  }
  if (!chunk_) {
    Log::Warning("Audio: clip '{}' could not be prepared for the device ({})", name_, SDL_GetError());
    return nullptr;
  }
  chunkGeneration_ = AudioDevice::generation();
  return chunk_;
}

}  // namespace engine
