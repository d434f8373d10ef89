// Audio sources on the real mixer (SDL's dummy driver, headless) and without any
// device: playing to the end or looping, muting without stopping, one-shots that
// overlap and end with Stop, pause, disable, group mute, and the muted fallback.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_api.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  nlohmann::json recipe = {
      {"name", name}, {"duration", seconds}, {"voices", {{{"wave", "sine"}, {"freq", 440}, {"length", seconds}}}}};
  SynthClip c = Synth::Render(recipe);
  return std::make_shared<AudioClip>(c.name, "Sfx", c.sampleRate, std::move(c.samples));
}

// The mixer library is opened by the device, not at start: a run that never sounds
// does without it.
TEST(AudioDeviceTest, TheMixerIsOpenedWithTheDevice) {
  if (AudioDevice::isOpen() || MixerApi::IfLoaded()) GTEST_SKIP() << "an earlier test in this process opened it";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(MixerApi::IfLoaded(), nullptr);
  ASSERT_TRUE(AudioDevice::Open());
  const MixerApi* mix = MixerApi::IfLoaded();
  ASSERT_NE(mix, nullptr);
  EXPECT_EQ(mix, MixerApi::Get());
  EXPECT_EQ(mix->playing(-1), 0);
  AudioDevice::Close();
}

class AudioSourceTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Time::setTargetFrameRate(50);
    ASSERT_TRUE(AudioDevice::Open());
    loop_ = std::make_unique<FrameLoop>(scene_);
    loop_->RunFrame();  // the first frame has no delta
  }
  AudioSource* NewSource(const char* name = "Audio") {
    return scene_.CreateGameObject(name)->AddComponent<AudioSource>();
  }
  void Seconds(float s) { loop_->RunFrames(static_cast<int>(s * 50.0f + 0.5f)); }

  Scene scene_;
  std::unique_ptr<FrameLoop> loop_;
};

TEST_F(AudioSourceTest, PlaysToTheEndOrLoopsOnTheUnscaledClock) {
  AudioSource* once = NewSource("Once");
  AudioSource* looping = NewSource("Loop");
  once->SetClip(Tone("short", 0.5f));
  looping->SetClip(Tone("bed", 0.5f));
  looping->SetLoop(true);
  once->Play();
  looping->Play();
  EXPECT_TRUE(once->isPlaying());
  ASSERT_GE(once->channel(), 0);
  EXPECT_EQ(Mix_Playing(once->channel()), 1);
  Time::setTimeScale(0.0f);  // a paused game does not freeze sound
  Seconds(0.4f);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.4f, 1e-3f);
  Seconds(0.2f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->channel(), -1);
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_NEAR(looping->time(), 0.1f, 1e-3f);
  EXPECT_EQ(AudioDevice::PlayingChannels(), 1);  // the mixer agrees: only the loop sounds
  // Play again restarts from the beginning.
  looping->Play();
  EXPECT_FLOAT_EQ(looping->time(), 0.0f);
  looping->Stop();
  EXPECT_FALSE(looping->isPlaying());
  EXPECT_EQ(AudioDevice::PlayingChannels(), 0);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
  AudioSource* music = NewSource();
  music->SetClip(Tone("tune", 1.0f));
  music->SetLoop(true);
  music->SetVolume(0.8f);
  music->Play();
  ASSERT_GE(music->channel(), 0);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), 102);  // 0.8 of the mixer's 128
  music->SetMute(true);
  Seconds(0.3f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 0.3f, 1e-3f);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), 0);
  music->SetMute(false);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), 102);

  // A muted group silences its sources the same way, from the next frame.
  music->SetGroup(AudioGroup::Music);
  AudioDevice::SetGroupMute(AudioGroup::Music, true);
  Seconds(0.02f);
  EXPECT_EQ(Mix_Volume(music->channel(), -1), 0);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapIgnoreLoopAndStopEndsThemAll) {
  AudioSource* sfx = NewSource();
  auto plop = Tone("plop", 0.3f);
  sfx->SetLoop(true);  // concerns the own clip only
  sfx->PlayOneShot(plop);
  Seconds(0.1f);
  sfx->PlayOneShot(plop, 0.5f);
  EXPECT_EQ(sfx->oneShotCount(), 2);
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_EQ(AudioDevice::PlayingChannels(), 2);
  Seconds(0.22f);  // the first has ended, the second goes on
  EXPECT_EQ(sfx->oneShotCount(), 1);
  Seconds(0.2f);
  EXPECT_EQ(sfx->oneShotCount(), 0);
  EXPECT_FALSE(sfx->isPlaying());

  // Playing the own clip leaves one-shots alone; Stop ends everything at once.
  sfx->SetClip(Tone("own", 1.0f));
  sfx->PlayOneShot(plop);
  sfx->PlayOneShot(plop);
  sfx->Play();
  EXPECT_EQ(sfx->oneShotCount(), 2);
  EXPECT_EQ(AudioDevice::PlayingChannels(), 3);
  sfx->Stop();
  EXPECT_EQ(sfx->oneShotCount(), 0);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_EQ(AudioDevice::PlayingChannels(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndDisableStops) {
  AudioSource* src = NewSource();
  src->SetClip(Tone("a", 1.0f));
  src->Play();
  Seconds(0.2f);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Mix_Paused(src->channel()), 1);
  Seconds(0.5f);
  EXPECT_NEAR(src->time(), 0.2f, 1e-3f);
  src->UnPause();
  Seconds(0.2f);
  EXPECT_NEAR(src->time(), 0.4f, 1e-3f);
  src->PlayOneShot(Tone("b", 1.0f));
  src->gameObject().SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
  EXPECT_EQ(AudioDevice::PlayingChannels(), 0);
}

// The mixer's copy of a clip holds the clip's 16-bit samples on both channels, and
// matches what the mixer itself makes of the clip as a WAV file to within the one
// step its float round trip loses: the clip sounds the same.
TEST_F(AudioSourceTest, TheMixerCopyIsTheClipOnEveryChannel) {
  nlohmann::json recipe = {{"name", "sweep"},
                           {"duration", 0.4},
                           {"peak", 0.9},
                           {"voices",
                            {{{"wave", "noise"}, {"length", 0.2}},
                             {{"wave", "triangle"}, {"freq", {200, 3000}}, {"start", 0.1}, {"length", 0.3}}}}};
  SynthClip c = Synth::Render(recipe);
  const std::vector<int16_t> pcm = Synth::ToPcm16(c.samples);
  const std::string wav = Synth::EncodeWav(c.samples, c.sampleRate);
  AudioClip clip(c.name, "Sfx", c.sampleRate, std::move(c.samples));
  Mix_Chunk* ours = clip.chunk();
  ASSERT_NE(ours, nullptr);
  Mix_Chunk* mixers = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  ASSERT_NE(mixers, nullptr);
  ASSERT_EQ(ours->alen, pcm.size() * 2 * sizeof(int16_t));
  ASSERT_EQ(ours->alen, mixers->alen);
  const auto* a = reinterpret_cast<const int16_t*>(ours->abuf);
  const auto* b = reinterpret_cast<const int16_t*>(mixers->abuf);
  int worst = 0;
  size_t wrong = 0;
  for (size_t i = 0; i < pcm.size() * 2; ++i) {
    wrong += a[i] != pcm[i / 2];
    worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_LE(worst, 1);
  Mix_FreeChunk(mixers);
}

TEST_F(AudioSourceTest, WithoutADeviceTheGameGoesOnMuted) {
  AudioSource* src = NewSource();
  auto clip = Tone("c", 0.5f);
  src->SetClip(clip);
  src->Play();
  AudioDevice::Close();
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    LogCapture log;
    AudioSource* muted = NewSource("Muted");
    muted->SetClip(clip);
    muted->Play();
    muted->PlayOneShot(clip);
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_TRUE(log.Contains("running muted"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // said once, not on every play
    EXPECT_TRUE(muted->isPlaying());
    EXPECT_EQ(muted->channel(), -1);
    Seconds(0.6f);
    EXPECT_FALSE(muted->isPlaying());
  }
  // A device that opens again serves the sources (clips remake their mixer data).
  AudioDevice::Close();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  src->Play();
  EXPECT_TRUE(AudioDevice::isOpen());
  ASSERT_GE(src->channel(), 0);
  EXPECT_EQ(Mix_Playing(src->channel()), 1);
  src->Stop();
}

}  // namespace
}  // namespace engine
