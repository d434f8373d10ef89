// A sound emitter on a game object: one clip of its own (Play/Stop/Pause, loop,
// volume, mute) plus any number of one-shots (PlayOneShot) that overlap each other and
// the own clip. The game's audio manager keeps three of them (music, effects, voice)
// and adds more for dedicated looping effects.
//
// Documented behaviour:
// - Play restarts the own clip from its beginning; one-shots already sounding go on.
// - PlayOneShot never loops (the loop flag concerns the own clip only) and plays at
//   volume * volumeScale; several one-shots of the same clip overlap.
// - Stop ends the own clip and every one-shot of this source.
// - Mute silences without stopping: time runs on and isPlaying stays true.
// - isPlaying: the own clip is playing (not paused) or any one-shot still sounds.
// - Disabling or destroying the component stops everything.
// Playback time follows the game's unscaled clock (the AudioSystem advances it each
// frame), so headless runs and runs without a device report the same states.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Changing the clip stops the own clip (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  /// 0..1 (clamped); applies at once to everything this source plays.
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  AudioGroup group() const { return group_; }
  void SetGroup(AudioGroup group);
  /// Play the clip when the component starts.
  bool playOnAwake = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  /// Seconds into the own clip.
  float time() const { return main_.position; }
  /// One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  /// The mixer channel of the own clip while it plays (-1 otherwise or without a
  /// device); for diagnostics and tests.
  int channel() const { return Live(main_) ? main_.channel : -1; }
  /// The volume the mixer gets for the own clip (0 when muted), 0..1.
  float effectiveVolume(float volumeScale = 1.0f) const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Advances playback by unscaled seconds; called by the AudioSystem once a frame.
  void Advance(float seconds);

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    int channel = -1;
    int generation = -1;  // the device opening the channel belongs to
    float position = 0.0f;
    float volumeScale = 1.0f;
    bool loop = false;
  };
  /// The voice holds a channel of the device that is open now.
  static bool Live(const Voice& voice) {
    return voice.channel >= 0 && AudioDevice::isOpen() && voice.generation == AudioDevice::generation();
  }
  void StartVoice(Voice& voice);
  void EndVoice(Voice& voice);
  void ApplyVolumes();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  AudioGroup group_ = AudioGroup::Effects;
  Voice main_;
  bool mainPlaying_ = false;
  std::vector<Voice> oneShots_;
  bool paused_ = false;
  int seenGroupRevision_ = 0;
};

}  // namespace engine
