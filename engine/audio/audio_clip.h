// A sound ready to play: its name and address label, mono samples at 44.1 kHz and,
// once a device is open, the mixer's copy in the device's format (made on first play,
// remade after the device reopens). Clips come from the AudioClipLibrary, which
// renders them from recipes, and are shared (shared_ptr) by every source that plays
// them. Non-copyable: it owns its mixer data.
#pragma once

#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, std::string label, int sampleRate, std::vector<float> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  const std::string& label() const { return label_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  /// Length in seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }

  /// The mixer's copy; null when no device is open (or the data cannot convert).
  Mix_Chunk* chunk();

 private:
  friend class AudioDevice;
  void FreeChunk();
  /// The mixer's copy made straight from the samples; null when the device's format
  /// needs the mixer's own conversion.
  Mix_Chunk* DirectChunk() const;

  std::string name_;
  std::string label_;
  int sampleRate_;
  std::vector<float> samples_;
  Mix_Chunk* chunk_ = nullptr;
  int chunkGeneration_ = -1;
};

}  // namespace engine
