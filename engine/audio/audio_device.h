// The process-wide audio output over SDL2_mixer: opens the device on first use (44.1
// kHz stereo; SDL's dummy driver when SDL_AUDIODRIVER=dummy, as headless runs set),
// hands out mixer channels to audio sources, and keeps a volume and mute switch per
// group (music, effects, voice). When no device opens the game goes on muted: the
// failure is logged once as a warning and every source still keeps its playing state
// on the game clock, so logic that asks isPlaying behaves the same with or without
// sound. Main thread only.
#pragma once

#include <set>
#include <vector>

namespace engine {

class AudioClip;

enum class AudioGroup { Music = 0, Effects = 1, Voice = 2 };

class AudioDevice {
 public:
  static constexpr int kFrequency = 44100;

  /// Opens the device if not yet tried; true when one is open. A failure is logged
  /// once and not retried until Close.
  static bool Open();
  /// Halts everything, frees every clip's mixer data and closes the device.
  static void Close();
  static bool isOpen() { return open_; }
  /// Increases on every open, so clips know when their mixer data is stale.
  static int generation() { return generation_; }

  /// A mixer channel reserved for the caller (the channel count grows as needed);
  /// -1 when no device is open.
  static int AcquireChannel();
  static void ReleaseChannel(int channel);
  /// Channels the mixer is sounding right now (0 without a device).
  static int PlayingChannels();

  /// Group volume in 0..1 and mute, multiplied into every source of the group.
  static void SetGroupVolume(AudioGroup group, float volume);
  static float groupVolume(AudioGroup group) { return groupVolume_[static_cast<int>(group)]; }
  static void SetGroupMute(AudioGroup group, bool muted);
  static bool groupMuted(AudioGroup group) { return groupMuted_[static_cast<int>(group)]; }
  /// Listeners (audio sources) re-apply volumes when a group changes.
  static int groupRevision() { return groupRevision_; }

 private:
  friend class AudioClip;
  static void Track(AudioClip* clip) { clips_.insert(clip); }
  static void Untrack(AudioClip* clip) { clips_.erase(clip); }

  static inline bool open_ = false;
  static inline bool tried_ = false;
  static inline int generation_ = 0;
  static inline std::vector<bool> reserved_;
  static inline std::set<AudioClip*> clips_;
  static inline float groupVolume_[3] = {1.0f, 1.0f, 1.0f};
  static inline bool groupMuted_[3] = {false, false, false};
  static inline int groupRevision_ = 0;
};

}  // namespace engine
