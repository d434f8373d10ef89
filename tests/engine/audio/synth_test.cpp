// The synthesiser and the sound catalogue: every clip the game names renders from its
// recipe non-silent, within its peak (no clipping), at its length, identically every
// time; loops meet themselves without a click; bad recipes fail naming the field.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/synth.h"

namespace engine {
namespace {

nlohmann::json Recipe(const std::string& name) {
  const std::string folder = name == "bgBGM1" ? "/audio/bgm/" : "/audio/sfx/";
  std::ifstream in(std::string(BATHLINE_SOURCE_ASSETS) + folder + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

struct CatalogueCase {
  const char* name;
  const char* label;
  bool loop;
};

TEST(SynthCatalogue, EveryClipRendersSoftAtItsLengthAndRepeats) {
  const std::vector<CatalogueCase> cases = {
      {"bgBGM1", "Bgm", true},      {"ReachWater", "Sfx", false}, {"DieandBit", "Sfx", false},
      {"DirtyWater", "Sfx", false}, {"idle", "Sfx", false},       {"water1", "Sfx", true},
  };
  for (const CatalogueCase& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json recipe = Recipe(c.name);
    const SynthClip clip = Synth::Render(recipe);
    EXPECT_EQ(clip.name, c.name);
    EXPECT_EQ(clip.label, c.label);
    EXPECT_EQ(clip.loop, c.loop);

    float duration = recipe.value("duration", 0.0f);
    if (duration <= 0.0f)
      duration = recipe["bars"].get<float>() * recipe.value("beatsPerBar", 4.0f) * 60.0f / recipe["tempo"].get<float>();
    EXPECT_EQ(clip.samples.size(), static_cast<size_t>(std::lround(duration * Synth::kSampleRate)));
    // Clips live for the process: the tails rendered past the end are not kept as room.
    EXPECT_EQ(clip.samples.capacity(), clip.samples.size());

    float peak = 0.0f;
    double energy = 0.0;
    for (float s : clip.samples) {
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    const float rms = static_cast<float>(std::sqrt(energy / static_cast<double>(clip.samples.size())));
    EXPECT_NEAR(peak, recipe.value("peak", 0.5f), 1e-4f);  // normalised to the recipe's soft peak
    EXPECT_LE(peak, 0.5f);                                 // -6 dBFS or quieter: never loud
    EXPECT_GT(rms, 0.02f);                                 // clearly audible

    const SynthClip again = Synth::Render(recipe);
    EXPECT_EQ(again.samples, clip.samples);

    if (c.loop) {
      // The loop point is no larger a step than the clip's own steps (no click).
      std::vector<float> steps;
      for (size_t i = 1; i < clip.samples.size(); ++i)
        steps.push_back(std::fabs(clip.samples[i] - clip.samples[i - 1]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      const float p99 = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), p99);
    } else {
      EXPECT_LT(std::fabs(clip.samples.back()), 1e-3f);  // one-shots end in silence
    }
  }
}

TEST(SynthCatalogue, LibraryFindsClipsByNameAndLabel) {
  AudioClipLibrary& library = AudioClipLibrary::Instance();
  const std::vector<std::string> names = library.Names();
  for (const char* n : {"bgBGM1", "ReachWater", "DieandBit", "DirtyWater", "idle", "water1"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  auto music = library.LoadLabel("Bgm");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->name(), "bgBGM1");
  EXPECT_EQ(library.LoadLabel("Sfx").size(), 5u);
  EXPECT_EQ(library.Get("ReachWater"), library.Get("ReachWater"));  // rendered once, shared
  EXPECT_NEAR(library.Get("ReachWater")->length(), 0.3f, 1e-4f);
  EXPECT_EQ(library.Get("NoSuchClip"), nullptr);
}

TEST(Synth, NotesAndWavEncoding) {
  float hz = 0.0f;
  ASSERT_TRUE(Synth::NoteFrequency("A4", hz));
  EXPECT_FLOAT_EQ(hz, 440.0f);
  ASSERT_TRUE(Synth::NoteFrequency("C4", hz));
  EXPECT_NEAR(hz, 261.6256f, 1e-3f);
  ASSERT_TRUE(Synth::NoteFrequency("C#5", hz));
  EXPECT_NEAR(hz, 554.3653f, 1e-3f);
  ASSERT_TRUE(Synth::NoteFrequency("Eb3", hz));
  EXPECT_NEAR(hz, 155.5635f, 1e-3f);
  EXPECT_FALSE(Synth::NoteFrequency("H2", hz));
  EXPECT_FALSE(Synth::NoteFrequency("C", hz));

  // A rendered tone has its pitch: count zero crossings of a pure A4.
  const SynthClip tone = Synth::Render(nlohmann::json::parse(R"({"name":"a","duration":1.0,
      "voices":[{"wave":"sine","length":1.0,"freq":440,"env":{"attack":0,"decay":0,"sustain":1,"release":0}}]})"));
  int crossings = 0;
  for (size_t i = 1; i < tone.samples.size(); ++i)
    crossings += (tone.samples[i - 1] < 0.0f) != (tone.samples[i] < 0.0f);
  EXPECT_NEAR(crossings, 880, 2);

  // The in-memory WAV reads back through SDL as the same 16-bit samples.
  const std::string wav = Synth::EncodeWav(tone.samples, tone.sampleRate);
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &buffer, &bytes),
            nullptr)
      << SDL_GetError();
  EXPECT_EQ(spec.freq, 44100);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  ASSERT_EQ(bytes, tone.samples.size() * 2);
  const std::vector<int16_t> pcm = Synth::ToPcm16(tone.samples);
  EXPECT_EQ(std::memcmp(buffer, pcm.data(), bytes), 0);
  SDL_FreeWAV(buffer);
}

TEST(Synth, MalformedRecipesNameTheField) {
  struct Bad {
    const char* json;
    const char* fragment;
  };
  const std::vector<Bad> cases = {
      {R"({"duration":1})", "/name"},
      {R"({"name":"x"})", "/duration"},
      {R"({"name":"x","duration":1,"voices":[{"wave":"saw"}]})", "/voices/0/wave"},
      {R"({"name":"x","duration":1,"voices":[{"freq":"high"}]})", "/voices/0/freq"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":"C4/1 Q9/1"}]})", "/tracks/0/notes"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":"C4/0"}]})", "/tracks/0/notes"},
      // Types the recipe's header must have (a number as the name aborted the catalogue).
      {R"({"name":5,"duration":1})", "/name"},
      {R"({"name":"x","label":["Sfx"],"duration":1})", "/label"},
      {R"({"name":"x","loop":"yes","duration":1})", "/loop"},
      {R"({"name":"x","duration":1,"voices":[{"env":[0.1]}]})", "/voices/0/env"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":7}]})", "/tracks/0/notes"},
      // Out of bounds: each of these divided by zero, never returned or asked for gigabytes.
      {R"({"name":"x","loop":true,"duration":0.00001})", "/duration"},
      {R"({"name":"x","tempo":1e10,"duration":1,"tracks":[{"notes":"C4/1"}]})", "/tempo"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":"C4/1e-7"}]})", "/tracks/0/notes"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":"C4/nan"}]})", "/tracks/0/notes"},
      {R"({"name":"x","tempo":1,"duration":120,"tracks":[{"notes":"C4/1000"}]})", "/tracks/0/notes"},
      {R"({"name":"x","duration":120,"tempo":1000,"tracks":[{"notes":"C4/0.015625"}]})", "more than"},
      {R"({"name":"x","duration":1,"voices":[{"start":40000}]})", "/voices/0/start"},
      {R"({"name":"x","duration":1,"voices":[{"start":-1}]})", "/voices/0/start"},
      {R"({"name":"x","duration":1,"voices":[{"length":21474836475}]})", "/voices/0/length"},
      {R"({"name":"x","duration":1,"voices":[{"env":{"release":1e9}}]})", "/voices/0/env/release"},
      {R"({"name":"x","duration":1,"voices":[{"gain":1e39}]})", "/voices/0/gain"},
      {R"({"name":"x","duration":1,"voices":[{"freq":[1e-30, 440]}]})", "/voices/0/freq"},
      {R"({"name":"x","duration":1,"seed":-5})", "/seed"},
      {R"({"name":"x","duration":1,"tracks":[{"notes":"C99999999999/1"}]})", "/tracks/0/notes"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.json);
    try {
      Synth::Render(nlohmann::json::parse(b.json));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.fragment), std::string::npos) << e.what();
    }
  }
}

// Many long voices, each within bounds, together take too long to render.
TEST(Synth, ARecipeTooCostlyToRenderIsRefused) {
  nlohmann::json recipe = {{"name", "x"}, {"duration", 120}};
  for (int i = 0; i < 60; ++i) {
    recipe["voices"].push_back({{"start", 0}, {"length", 120}, {"harmonics", std::vector<float>(8, 1.0f)}});
  }
  try {
    Synth::Render(recipe);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("too long to render"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine
