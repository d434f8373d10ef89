#include "engine/audio/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Triangle, Noise };

struct VoiceSpec {
  Wave wave = Wave::Sine;
  std::vector<float> harmonics{1.0f};
  float freqFrom = 440.0f, freqTo = 440.0f, sweepTime = -1.0f;  // sweep over the whole voice when < 0
  float vibratoRate = 0.0f, vibratoDepth = 0.0f, vibratoDecay = 0.0f;
  float tremoloRate = 0.0f, tremoloDepth = 0.0f;
  float lowpassFrom = 0.0f, lowpassTo = 0.0f;  // Hz; 0 = none
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
  float gain = 1.0f;
  float legato = 0.9f;
  float start = 0.0f;   // seconds
  float length = 0.2f;  // seconds until the release begins
  uint32_t seed = 1;
};

// "<JSON pointer>: <what>", which the clip library prefixes with the recipe's file.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw std::runtime_error((path.empty() ? std::string("/") : path) + ": " + what);
}

// Bounds of a recipe. Each keeps the work and memory of one render small (a clip is at
// most kMaxSeconds long and every sound in it ends within a few minutes), so a broken
// recipe is refused instead of dividing by zero, looping forever or asking for gigabytes.
constexpr float kMaxSeconds = 120.0f;                           // clip duration, voice start, note-off time
constexpr float kMaxEnvelopeSeconds = 60.0f;                    // attack, decay, release, vibrato decay
constexpr float kMaxHz = 100000.0f;                             // frequencies, rates, filters
constexpr float kMinTempo = 1.0f, kMaxTempo = 1000.0f;          // beats per minute
constexpr float kMinBeats = 1.0f / 64.0f, kMaxBeats = 1024.0f;  // one note's length
constexpr size_t kMaxHarmonics = 64;
constexpr size_t kMaxNotes = 20000;       // voices a clip's tracks may start
constexpr double kMaxRenderWork = 1.0e8;  // samples rendered, times partials, per clip

float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& path, float min = -1.0e6f,
             float max = 1.0e6f) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(path + "/" + key, "expected a number");
  const double value = it->get<double>();
  if (!std::isfinite(value) || value < min || value > max) {
    Fail(path + "/" + key, fmt::format("{} is out of range (expected {} to {})", value, min, max));
  }
  return static_cast<float>(value);
}

std::string Text(const nlohmann::json& j, const char* key, const std::string& fallback, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Fail(path + "/" + key, "expected a string");
  return it->get<std::string>();
}

bool Flag(const nlohmann::json& j, const char* key, bool fallback, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) Fail(path + "/" + key, "expected true or false");
  return it->get<bool>();
}

const nlohmann::json& Child(const nlohmann::json& j, const char* key, const std::string& path) {
  const nlohmann::json& child = j.at(key);
  if (!child.is_object()) Fail(path + "/" + key, "expected an object");
  return child;
}

/// A frequency in Hz, or a [from, to] pair of them.
void Range(const nlohmann::json& j, const char* key, float& from, float& to, const std::string& path) {
  auto it = j.find(key);
  if (it == j.end()) return;
  auto hz = [&](const nlohmann::json& v) {
    const double value = v.get<double>();
    if (!std::isfinite(value) || value < 0.0 || value > kMaxHz) {
      Fail(path + "/" + key, fmt::format("{} is out of range (expected 0 to {} Hz)", value, kMaxHz));
    }
    return static_cast<float>(value);
  };
  if (it->is_number()) {
    from = to = hz(*it);
  } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    from = hz((*it)[0]);
    to = hz((*it)[1]);
  } else {
    Fail(path + "/" + key, "expected a number or [from, to]");
  }
}

void ReadVoice(const nlohmann::json& j, VoiceSpec& v, const std::string& path) {
  if (!j.is_object()) Fail(path, "expected an object");
  if (auto it = j.find("wave"); it != j.end()) {
    const std::string w = it->is_string() ? it->get<std::string>() : "";
    if (w == "sine")
      v.wave = Wave::Sine;
    else if (w == "triangle")
      v.wave = Wave::Triangle;
    else if (w == "noise")
      v.wave = Wave::Noise;
    else
      Fail(path + "/wave", "expected sine, triangle or noise");
  }
  if (auto it = j.find("harmonics"); it != j.end()) {
    if (!it->is_array() || it->empty() || it->size() > kMaxHarmonics) {
      Fail(path + "/harmonics", fmt::format("expected an array of 1 to {} numbers", kMaxHarmonics));
    }
    v.harmonics.clear();
    for (const auto& h : *it) {
      if (!h.is_number() || !std::isfinite(h.get<double>()) || std::fabs(h.get<double>()) > 1000.0) {
        Fail(path + "/harmonics", "expected numbers from -1000 to 1000");
      }
      v.harmonics.push_back(h.get<float>());
    }
  }
  Range(j, "freq", v.freqFrom, v.freqTo, path);
  v.sweepTime = Number(j, "sweepTime", v.sweepTime, path, -kMaxSeconds, kMaxSeconds);
  if (j.contains("vibrato")) {
    const std::string at = path + "/vibrato";
    const nlohmann::json& vibrato = Child(j, "vibrato", path);
    v.vibratoRate = Number(vibrato, "rate", 0.0f, at, 0.0f, kMaxHz);
    v.vibratoDepth = Number(vibrato, "depth", 0.0f, at, -48.0f, 48.0f);  // semitones
    v.vibratoDecay = Number(vibrato, "decay", 0.0f, at, 0.0f, kMaxEnvelopeSeconds);
  }
  if (j.contains("tremolo")) {
    const std::string at = path + "/tremolo";
    const nlohmann::json& tremolo = Child(j, "tremolo", path);
    v.tremoloRate = Number(tremolo, "rate", 0.0f, at, 0.0f, kMaxHz);
    v.tremoloDepth = std::clamp(Number(tremolo, "depth", 0.0f, at), 0.0f, 1.0f);
  }
  Range(j, "lowpass", v.lowpassFrom, v.lowpassTo, path);
  if (j.contains("env")) {
    const std::string at = path + "/env";
    const nlohmann::json& env = Child(j, "env", path);
    v.attack = std::max(0.0f, Number(env, "attack", v.attack, at, -kMaxEnvelopeSeconds, kMaxEnvelopeSeconds));
    v.decay = std::max(0.0f, Number(env, "decay", v.decay, at, -kMaxEnvelopeSeconds, kMaxEnvelopeSeconds));
    v.sustain = std::clamp(Number(env, "sustain", v.sustain, at), 0.0f, 1.0f);
    v.release = std::max(0.0f, Number(env, "release", v.release, at, -kMaxEnvelopeSeconds, kMaxEnvelopeSeconds));
  }
  v.gain = Number(j, "gain", v.gain, path, -1000.0f, 1000.0f);
  v.legato = Number(j, "legato", v.legato, path, 0.0f, 16.0f);
  v.start = Number(j, "start", v.start, path, 0.0f, kMaxSeconds);
  v.length = std::max(0.0f, Number(j, "length", v.length, path, -kMaxSeconds, kMaxSeconds));
  if (v.freqFrom < 0.01f || v.freqTo < 0.01f) Fail(path + "/freq", "frequencies must be at least 0.01 Hz");
}

/// Level of a note held forever: attack, then a soft decay to the sustain level.
float HeldLevel(const VoiceSpec& v, float t) {
  if (t < v.attack) return t / v.attack;
  if (t < v.attack + v.decay) {
    const float x = 1.0f - (t - v.attack) / v.decay;
    return v.sustain + (1.0f - v.sustain) * x * x;
  }
  return v.sustain;
}

/// Envelope with the release starting at note-off (v.length) from the level reached.
float Envelope(const VoiceSpec& v, float t) {
  if (t < v.length) return HeldLevel(v, t);
  if (v.release <= 0.0f) return 0.0f;
  const float x = 1.0f - (t - v.length) / v.release;
  return x <= 0.0f ? 0.0f : HeldLevel(v, v.length) * x * x;
}

uint32_t NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

/// First sample and number of samples of a voice. Its times are within the recipe
/// bounds, so both are a few million at most.
void VoiceSpan(const VoiceSpec& v, int sampleRate, size_t& first, size_t& count) {
  first = static_cast<size_t>(std::llround(static_cast<double>(v.start) * sampleRate));
  count = static_cast<size_t>(std::llround(static_cast<double>(v.length + v.release) * sampleRate));
}

/// What rendering a voice costs: samples times partials.
double VoiceWork(const VoiceSpec& v, int sampleRate) {
  size_t first = 0, count = 0;
  VoiceSpan(v, sampleRate, first, count);
  return static_cast<double>(count) * static_cast<double>(v.wave == Wave::Sine ? v.harmonics.size() : 1);
}

/// Adds one voice into out (which starts at time 0).
void RenderVoice(const VoiceSpec& v, int sampleRate, std::vector<float>& out) {
  const float total = v.length + v.release;
  size_t first = 0, count = 0;
  VoiceSpan(v, sampleRate, first, count);
  if (count == 0) return;
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  float harmonicSum = 0.0f;
  for (float h : v.harmonics) harmonicSum += std::fabs(h);
  if (harmonicSum <= 0.0f) harmonicSum = 1.0f;
  const float sweep = v.sweepTime > 0.0f ? v.sweepTime : std::max(total, 1e-4f);
  double phase = 0.0;
  float lp1 = 0.0f, lp2 = 0.0f;
  const float steadyLowpass =
      v.lowpassTo > 0.0f ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * v.lowpassTo / sampleRate) : 1.0f;
  uint32_t noise = v.seed * 2654435761u + 12345u;
  if (noise == 0) noise = 1;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
    const float u = std::min(t / sweep, 1.0f);
    // Sweeps cost a pow per sample; steady parts use the end values.
    float f = (u >= 1.0f || v.freqFrom == v.freqTo) ? v.freqTo : v.freqFrom * std::pow(v.freqTo / v.freqFrom, u);
    if (v.vibratoDepth != 0.0f) {
      float depth = v.vibratoDepth;
      if (v.vibratoDecay > 0.0f) depth *= std::exp(-t / v.vibratoDecay);
      f *= std::pow(2.0f, depth * static_cast<float>(std::sin(kTwoPi * v.vibratoRate * t)) / 12.0f);
    }
    phase += kTwoPi * f / sampleRate;
    if (phase > kTwoPi * 64.0) phase -= kTwoPi * 64.0;
    float s = 0.0f;
    switch (v.wave) {
      case Wave::Sine:
        for (size_t k = 0; k < v.harmonics.size(); ++k)
          s += v.harmonics[k] * static_cast<float>(std::sin(phase * static_cast<double>(k + 1)));
        s /= harmonicSum;
        break;
      case Wave::Triangle:
        s = static_cast<float>(2.0 / 3.141592653589793 * std::asin(std::sin(phase)));
        break;
      case Wave::Noise:
        s = static_cast<float>(NextNoise(noise)) / 2147483648.0f - 1.0f;
        break;
    }
    if (v.lowpassFrom > 0.0f) {
      float a = steadyLowpass;
      if (u < 1.0f && v.lowpassFrom != v.lowpassTo) {
        const float fc = v.lowpassFrom * std::pow(v.lowpassTo / v.lowpassFrom, u);
        a = 1.0f - std::exp(static_cast<float>(-kTwoPi) * fc / sampleRate);
      }
      lp1 += a * (s - lp1);
      lp2 += a * (lp1 - lp2);
      s = lp2;
    }
    if (v.tremoloDepth > 0.0f)
      s *= 1.0f - v.tremoloDepth * 0.5f * (1.0f - static_cast<float>(std::cos(kTwoPi * v.tremoloRate * t)));
    out[first + i] += s * Envelope(v, t) * v.gain;
  }
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

}  // namespace

bool Synth::NoteFrequency(const std::string& name, float& hz) {
  if (name.size() < 2) return false;
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i >= name.size()) return false;
  int octave = 0;
  bool negative = false;
  if (name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= name.size()) return false;
  if (name.size() - i > 2) return false;  // octaves -9 to 99; more digits would overflow
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    octave = octave * 10 + (name[i] - '0');
  }
  if (negative) octave = -octave;
  const int midi = (octave + 1) * 12 + semitone;
  hz = 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
  return true;
}

SynthClip Synth::Render(const nlohmann::json& recipe, int sampleRate) {
  if (!recipe.is_object()) Fail("", "expected an object");
  SynthClip clip;
  clip.sampleRate = sampleRate;
  if (sampleRate < 1000 || sampleRate > 192000) Fail("", "sample rate out of range");
  clip.name = Text(recipe, "name", "", "");
  const std::string where;  // paths are JSON pointers from the recipe's root
  clip.label = Text(recipe, "label", "Sfx", where);
  clip.loop = Flag(recipe, "loop", false, where);
  if (clip.name.empty()) Fail(where + "/name", "a clip needs a name");
  const float tempo = Number(recipe, "tempo", 120.0f, where, kMinTempo, kMaxTempo);
  const float beat = 60.0f / tempo;
  float duration = Number(recipe, "duration", 0.0f, where, -kMaxSeconds, kMaxSeconds);
  if (duration <= 0.0f) {
    duration = Number(recipe, "bars", 0.0f, where, 0.0f, 100000.0f) *
               Number(recipe, "beatsPerBar", 4.0f, where, 0.0f, 1000.0f) * beat;
  }
  if (duration <= 0.0f || duration > kMaxSeconds) Fail(where + "/duration", "expected 0 < duration <= 120 s");
  const float peak = std::clamp(Number(recipe, "peak", 0.5f, where), 0.0f, kMaxPeak);

  std::vector<float> mix(static_cast<size_t>(std::lround(duration * static_cast<float>(sampleRate))), 0.0f);
  const size_t length = mix.size();
  if (length == 0) Fail(where + "/duration", "shorter than one sample");
  // Voices take seeds 1, 2, 3, ... from here; whole numbers of 32 bits only.
  const float seedNumber = Number(recipe, "seed", 1.0f, where, 0.0f, 4294967295.0f);
  if (seedNumber != std::floor(seedNumber)) Fail(where + "/seed", "expected a whole number");
  uint32_t seed = static_cast<uint32_t>(static_cast<double>(seedNumber));
  // Every voice is read (and checked) first and rendered after, so a recipe too costly
  // to render is refused before any of the work is done.
  std::vector<VoiceSpec> voices;
  double work = 0.0;
  auto add = [&](const VoiceSpec& v, const std::string& path) {
    work += VoiceWork(v, sampleRate);
    if (work > kMaxRenderWork) Fail(path, "the clip's voices together are too long to render");
    voices.push_back(v);
  };
  size_t notes = 0;

  if (auto it = recipe.find("voices"); it != recipe.end()) {
    if (!it->is_array()) Fail(where + "/voices", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      VoiceSpec v;
      v.seed = seed++;
      const std::string vpath = where + "/voices/" + std::to_string(i);
      ReadVoice((*it)[i], v, vpath);
      add(v, vpath);
    }
  }
  if (auto it = recipe.find("tracks"); it != recipe.end()) {
    if (!it->is_array()) Fail(where + "/tracks", "expected an array");
    for (size_t ti = 0; ti < it->size(); ++ti) {
      const std::string tpath = where + "/tracks/" + std::to_string(ti);
      const auto& track = (*it)[ti];
      if (!track.is_object()) Fail(tpath, "expected an object");
      VoiceSpec base;
      if (auto vj = track.find("voice"); vj != track.end()) ReadVoice(*vj, base, tpath + "/voice");
      base.gain *= Number(track, "gain", 1.0f, tpath, -1000.0f, 1000.0f);
      const std::string noteText = Text(track, "notes", "", tpath);
      struct Step {
        std::vector<float> freqs;
        float beats;
      };
      std::vector<Step> steps;
      float patternBeats = 0.0f;
      for (const std::string& token : Split(noteText, ' ')) {
        const size_t slash = token.find('/');
        Step step;
        step.beats = 1.0f;
        std::string pitch = token.substr(0, slash);
        if (slash != std::string::npos) {
          try {
            step.beats = std::stof(token.substr(slash + 1));
          } catch (...) {
            Fail(tpath + "/notes", "bad length in '" + token + "'");
          }
        }
        if (!(step.beats >= kMinBeats && step.beats <= kMaxBeats)) {
          Fail(tpath + "/notes", fmt::format("bad length in '{}' (expected 1/64 to {} beats)", token, kMaxBeats));
        }
        if (step.beats * beat * base.legato > kMaxSeconds) {
          Fail(tpath + "/notes", fmt::format("'{}' sounds longer than {} s", token, kMaxSeconds));
        }
        if (pitch != "r") {
          for (const std::string& n : Split(pitch, '+')) {
            float hz = 0.0f;
            if (!NoteFrequency(n, hz)) Fail(tpath + "/notes", "'" + n + "' is not a note");
            step.freqs.push_back(hz);
          }
        }
        patternBeats += step.beats;
        steps.push_back(std::move(step));
      }
      if (steps.empty()) continue;
      // The pattern repeats until the clip ends.
      // Seconds in double: many short notes would otherwise stop adding up near the end.
      double at = static_cast<double>(Number(track, "startBeat", 0.0f, tpath, 0.0f, 100000.0f)) * beat;
      while (at < duration - 1e-4f) {
        for (const Step& step : steps) {
          if (at >= duration - 1e-4f) break;
          for (float hz : step.freqs) {
            if (++notes > kMaxNotes) Fail(tpath + "/notes", fmt::format("more than {} notes in one clip", kMaxNotes));
            VoiceSpec v = base;
            v.seed = seed++;
            const float ratio = base.freqTo / base.freqFrom;  // a voice sweep is kept relative
            v.freqFrom = hz;
            v.freqTo = hz * ratio;
            v.start = static_cast<float>(at);
            v.length = step.beats * beat * base.legato;
            add(v, tpath);
          }
          at += static_cast<double>(step.beats) * beat;
        }
        if (patternBeats <= 0.0f) break;
      }
    }
  }

  // The mix is sized once for the longest tail: grown voice by voice it would be
  // reallocated and, moved into the clip, keep up to twice the clip's samples.
  size_t end = mix.size();
  for (const VoiceSpec& v : voices) {
    size_t first = 0, count = 0;
    VoiceSpan(v, sampleRate, first, count);
    if (count > 0) end = std::max(end, first + count);
  }
  mix.resize(end, 0.0f);
  for (const VoiceSpec& v : voices) RenderVoice(v, sampleRate, mix);

  // Tails: a loop wraps them onto its start, a one-shot ends with a short fade. A loop
  // with a crossfade instead blends the first `loopCrossfade` seconds with what rings
  // on past the end (equal power), for sustained sounds such as running water.
  if (clip.loop) {
    size_t blend = static_cast<size_t>(
        std::lround(Number(recipe, "loopCrossfade", 0.0f, where, 0.0f, kMaxSeconds) * static_cast<float>(sampleRate)));
    blend = std::min({blend, length / 2, mix.size() - length});
    for (size_t i = 0; i < blend; ++i) {
      const float w = static_cast<float>(i) / static_cast<float>(blend);
      mix[i] = mix[i] * std::sqrt(w) + mix[length + i] * std::sqrt(1.0f - w);
    }
    for (size_t i = length + blend; i < mix.size(); ++i) mix[(i - length) % length] += mix[i];
  }
  mix.resize(length);
  mix.shrink_to_fit();  // the tails' room is not kept with the clip
  if (!clip.loop) {
    const size_t fade = std::min(length, static_cast<size_t>(sampleRate / 200));  // 5 ms
    for (size_t i = 0; i < fade; ++i) mix[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  float maxAbs = 0.0f;
  for (float s : mix) maxAbs = std::max(maxAbs, std::fabs(s));
  if (maxAbs > 0.0f) {
    const float scale = peak / maxAbs;
    for (float& s : mix) s *= scale;
  }
  clip.samples = std::move(mix);
  return clip;
}

std::vector<int16_t> Synth::ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = std::clamp(samples[i], -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return out;
}

std::string Synth::EncodeWav(const std::vector<float>& samples, int sampleRate) {
  const std::vector<int16_t> pcm = ToPcm16(samples);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string wav;
  wav.reserve(44 + dataBytes);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xFF));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  u32(36 + dataBytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  wav += "data";
  u32(dataBytes);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  return wav;
}

}  // namespace engine
