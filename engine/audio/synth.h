// The sound synthesiser: renders a clip recipe (JSON) into mono PCM, so that every
// sound of the game is made from a few numbers in assets/audio/ and the repository
// holds no recorded audio. Called by the AudioClipLibrary when a clip is first asked
// for; rendering is deterministic (fixed-seed noise), so a recipe always gives the
// same samples.
//
// A recipe:
//   { "name": "ReachWater", "label": "Sfx", "duration": 0.3, "peak": 0.45, "loop": false,
//     "voices": [ { "wave": "sine", "start": 0, "length": 0.15, "freq": [1100, 300],
//                   "env": { "attack": 0.003, "decay": 0.1, "sustain": 0, "release": 0.04 } } ],
//     "tempo": 112, "tracks": [ { "notes": "C5/1 E5/1 G5/2 r/1", "voice": { ... } } ] }
// Voices are single sounds at a time in seconds; tracks are note strings on a beat grid
// (tempo in beats per minute, each note "NAME[+NAME..]/beats", "r" a rest) that repeat
// until the clip ends. Voice fields: wave (sine, triangle, noise), harmonics (relative
// amplitudes of partials 1, 2, 3, ... for tonal waves), freq (Hz, or [from, to] swept
// exponentially over `sweepTime` seconds, the whole voice by default), vibrato
// {rate Hz, depth semitones, decay s}, tremolo {rate Hz, depth 0..1}, lowpass (Hz, or
// [from, to]; two one-pole stages), env (attack, decay, sustain level, release, s),
// gain, and for track voices `legato` (fraction of the note's length that sounds).
//
// The mix is normalised so that its largest sample is `peak` (default 0.5, never above
// 0.9): soft and never clipping. A looping clip wraps the tails that ring past its end
// back onto its start, so the loop point is seamless; with "loopCrossfade" (seconds)
// it blends its start with what sounds past its end instead (sustained sounds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct SynthClip {
  std::string name;
  std::string label;  // address label: "Bgm" for music, "Sfx" for effects
  bool loop = false;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1

  float durationSeconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

class Synth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr float kMaxPeak = 0.9f;

  /// Renders a recipe. Throws std::runtime_error naming the JSON path of a bad field.
  static SynthClip Render(const nlohmann::json& recipe, int sampleRate = kSampleRate);
  /// Frequency in Hz of a note name such as "A4", "C#5", "Eb3" (A4 = 440 Hz); false
  /// when the name is not a note.
  static bool NoteFrequency(const std::string& name, float& hz);
  /// Samples as 16-bit signed integers (rounded, clamped).
  static std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
  /// A complete RIFF/WAVE file (16-bit mono PCM) in memory.
  static std::string EncodeWav(const std::vector<float>& samples, int sampleRate);
};

}  // namespace engine
