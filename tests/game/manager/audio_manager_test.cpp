// The audio manager on the real sound catalogue (the recipes under assets/audio):
// lookups before and after the catalogue loads, music fades, the busy effect channel,
// cutting effects, looping channels and the mute switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/time.h"
#include "tests/engine/platform/fake_android.h"
#include "game/game_fixture.h"
#include "game/manager/audio_manager.h"

namespace {

using engine::LogLevel;
using engine::testing::FakeAndroid;

class AudioManagerTest : public game::test::GameFixture {
 protected:
  void SetUp() override {
    audio = AudioManager::Instance();
    audio->Init();
  }
  void Ready() {
    loop.RunWhile([&] { return !audio->IsCatalogueReady() && engine::Time::frameCount() < 300; });
    ASSERT_TRUE(audio->IsCatalogueReady());
  }
  AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, NothingIsFoundBeforeTheCatalogueThenEverySoundIs) {
  audio->PlaySFX("DieandBit");
  audio->PlayBGM("bgBGM1");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "未找到音效: DieandBit"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "未找到背景音乐: bgBGM1"));
  EXPECT_EQ(audio->CurrentBGM(), "");
  Ready();
  for (const char* name : {"bgBGM1", "ReachWater", "DieandBit", "DirtyWater", "idle", "water1"}) {
    auto clip = audio->FindClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.1f) << name;
  }
  EXPECT_EQ(audio->FindClip("bgBGM1")->label(), "Bgm");
  EXPECT_EQ(audio->FindClip("ReachWater")->label(), "Sfx");
  log.Clear();
  audio->PlaySFX("nope");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "未找到音效: nope"));
  EXPECT_EQ(audio->sfxSource()->oneShotCount(), 0);
}

TEST_F(AudioManagerTest, MusicFadesOutAndTheNewTrackFadesIn) {
  Ready();
  engine::AudioSource* bgm = audio->bgmSource();
  audio->PlayBGM("bgBGM1", 1.0f);
  loop.RunWhile([&] { return audio->IsFading(); });
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_NEAR(bgm->volume(), 0.8f, 0.02f);
  // Already playing: nothing happens.
  audio->PlayBGM("bgBGM1", 1.0f);
  EXPECT_FALSE(audio->IsFading());
  const float played = bgm->time();
  EXPECT_GT(played, 0.5f);
  // Forced: down to silence in about a second, then back up to 0.8 in about another.
  audio->PlayBGMForce("bgBGM1", 1.0f);
  const double t0 = engine::Time::time();
  double silentAt = -1.0;
  loop.RunWhile([&] {
    if (silentAt < 0.0 && bgm->volume() <= 0.0f) silentAt = engine::Time::time() - t0;
    return audio->IsFading();
  });
  const double total = engine::Time::time() - t0;
  EXPECT_NEAR(silentAt, 1.0, 0.05);
  EXPECT_NEAR(total, 2.0, 0.1);
  EXPECT_NEAR(bgm->volume(), 0.8f, 0.02f);
  EXPECT_LT(bgm->time(), 1.2f);  // restarted from the beginning
  audio->SetBGMVolume(3.0f);
  EXPECT_FLOAT_EQ(bgm->volume(), 1.0f);
}

TEST_F(AudioManagerTest, TheBusyEffectChannelAndCuttingEffects) {
  Ready();
  engine::AudioSource* sfx = audio->sfxSource();
  audio->PlaySFXUnic("ReachWater");
  audio->PlaySFXUnic("ReachWater");  // the channel is still busy with it
  EXPECT_EQ(sfx->oneShotCount(), 1);
  audio->PlaySFXUnic("DieandBit");  // another name plays
  EXPECT_EQ(sfx->oneShotCount(), 2);
  audio->PlaySFX("DieandBit");  // plain effects overlap
  EXPECT_EQ(sfx->oneShotCount(), 3);
  // A death: StopSFX cuts even the effect started this frame, then the death sound.
  audio->PlaySFX("DirtyWater");
  audio->StopSFX();
  audio->PlaySFX("DieandBit");
  EXPECT_EQ(sfx->oneShotCount(), 1);
  loop.RunFrames(60);  // every effect has ended
  EXPECT_FALSE(sfx->isPlaying());
  audio->PlaySFXUnic("DieandBit");
  EXPECT_EQ(sfx->oneShotCount(), 1);
}

TEST_F(AudioManagerTest, LoopingChannelsAndTheMuteSwitches) {
  Ready();
  audio->PlayLoopingSFX("water1", 0.5f);
  audio->PlayLoopingSFX("water1", 0.5f);  // replaces, never doubles
  EXPECT_TRUE(audio->HasLoopingSFX("water1"));
  loop.RunFrames(150);
  int pouring = 0;
  for (auto* s : audio->gameObject().GetComponents<engine::AudioSource>())
    if (s->clip() && s->clip()->name() == "water1" && s->isPlaying()) ++pouring;
  EXPECT_EQ(pouring, 1);
  audio->MuteSFX();
  EXPECT_TRUE(audio->IsSFXMute());
  EXPECT_TRUE(audio->sfxSource()->mute());
  EXPECT_TRUE(audio->voiceSource()->mute());
  audio->StopLoopingSFX("water1");
  EXPECT_FALSE(audio->HasLoopingSFX("water1"));
  audio->UnmuteSFX();
  audio->PlayLoopingSFX("idle");
  audio->PlayLoopingSFX("water1");
  audio->StopAllLoopingSFX();
  loop.RunFrame();
  EXPECT_EQ(audio->gameObject().GetComponents<engine::AudioSource>().size(), 3u);
  audio->MuteBGM();
  EXPECT_TRUE(audio->bgmSource()->mute());
  EXPECT_EQ(Store().GetInt("Music"), 0);
  audio->PlayVoiceSFX("idle", 0.7f);
  EXPECT_EQ(audio->voiceSource()->clip()->name(), "idle");
  audio->CloseVibration();
  audio->PlayVibration(0.2f, 0.5f);
  EXPECT_EQ(audio->PulseCount(), 0);
  audio->OpenVibration();
  audio->PulseVibration();
  EXPECT_EQ(audio->PulseCount(), 1);
  EXPECT_TRUE(log.Contains("Vibration: no rumble device"));
}

// A shower pours longer than its 2 s clip: the effect asked for with the loop flag keeps
// sounding on its own channel, a second request does not double it, and the stop that
// ends the pour silences it.
TEST_F(AudioManagerTest, AnEffectWithTheLoopFlagLastsUntilStopped) {
  Ready();
  audio->PlaySFXUnic("water1", 1.0f, true);
  audio->PlaySFXUnic("water1", 1.0f, true);
  audio->PlaySFX("water1", 1.0f, true);
  EXPECT_EQ(audio->sfxSource()->oneShotCount(), 0);
  ASSERT_TRUE(audio->HasLoopingSFX("water1"));
  auto pouring = [&] {
    int n = 0;
    for (auto* s : audio->gameObject().GetComponents<engine::AudioSource>())
      if (s->clip() && s->clip()->name() == "water1" && s->isPlaying()) ++n;
    return n;
  };
  const double t0 = engine::Time::time();
  loop.RunWhile([&] { return engine::Time::time() - t0 < 3.5; });
  EXPECT_EQ(pouring(), 1);
  audio->StopLoopingSFX("water1");
  loop.RunFrame();
  EXPECT_EQ(pouring(), 0);
  EXPECT_FALSE(audio->HasLoopingSFX("water1"));
}

// Switches stored off hold at the next launch: music, effects, voice and a pour are
// muted from the start and a death gives no pulse; switched back on, they sound again.
TEST_F(AudioManagerTest, StoredSwitchesOffKeepEverythingSilent) {
  Store().SetInt("Music", 0);
  Store().SetInt("Effect", 0);
  Store().SetInt("Vibration", 0);
  audio->Init();
  Ready();
  EXPECT_TRUE(audio->IsBGMMute());
  EXPECT_TRUE(audio->IsSFXMute());
  EXPECT_TRUE(audio->IsVibrationMuted());
  audio->PlayBGMForce("bgBGM1", 0.1f);
  audio->PlaySFX("DieandBit");
  audio->PlaySFXUnic("water1", 1.0f, true);
  audio->PulseVibration();
  loop.RunFrames(10);
  for (auto* s : audio->gameObject().GetComponents<engine::AudioSource>()) {
    SCOPED_TRACE(s->clip() ? s->clip()->name() : "no clip");
    EXPECT_TRUE(s->mute());
  }
  EXPECT_EQ(audio->LastSFX(), "");
  EXPECT_EQ(audio->PulseCount(), 0);
  audio->UnmuteAll();
  audio->OpenVibration();
  for (auto* s : audio->gameObject().GetComponents<engine::AudioSource>()) EXPECT_FALSE(s->mute());
  EXPECT_EQ(Store().GetInt("Music"), 1);
  EXPECT_EQ(Store().GetInt("Effect"), 1);
  EXPECT_EQ(Store().GetInt("Vibration"), 1);
  audio->PulseVibration();
  EXPECT_EQ(audio->PulseCount(), 1);
}

// On Android a death's pulse asks the activity's vibrator for 800 ms: as a one-shot at
// full amplitude from API level 26, by its length alone before; without a vibrator
// service nothing more happens; a call the platform refuses is logged and the game
// goes on. Every native object is released after use, and switched off nothing is asked.
TEST_F(AudioManagerTest, AndroidVibrationGoesThroughTheActivitysVibrator) {
  struct Case {
    const char* name;
    int32_t sdk;
    bool vibrator;
    const char* failing;
    std::vector<std::string> calls;
  };
  const std::string service = "activity.getSystemService(string:vibrator)";
  const Case cases[] = {
      {"API 30",
       30,
       true,
       "",
       {service, "VibrationEffect.createOneShot(long:800,int:255)", "vibrator.vibrate(object:effect)"}},
      {"API 25", 25, true, "", {service, "vibrator.vibrate(long:800)"}},
      {"no vibrator service", 30, false, "", {service}},
      {"a refused vibrate",
       30,
       true,
       "vibrate",
       {service, "VibrationEffect.createOneShot(long:800,int:255)", "vibrator.vibrate(object:effect)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto android = std::make_shared<FakeAndroid>();
    android->sdkInt = c.sdk;
    android->hasVibrator = c.vibrator;
    if (*c.failing) android->failing.insert(c.failing);
    engine::NativeBridge::SetService(android);
    log.Clear();
    audio->PulseVibration();
    EXPECT_EQ(android->calls, c.calls);
    EXPECT_TRUE(android->live.empty()) << android->live.size() << " native objects kept";
    EXPECT_EQ(log.Count(LogLevel::Error), *c.failing ? 1u : 0u);
    EXPECT_FALSE(log.Contains("no rumble device"));
  }
  auto android = std::make_shared<FakeAndroid>();
  engine::NativeBridge::SetService(android);
  audio->PlayVibration(0.25f, 0.5f);
  EXPECT_EQ(android->calls.at(1), "VibrationEffect.createOneShot(long:250,int:127)");
  android->calls.clear();
  audio->PlayVibration(0.25f, 0.0f);  // no strength: nothing to ask for
  audio->CloseVibration();
  audio->PulseVibration();
  EXPECT_TRUE(android->calls.empty());
  engine::NativeBridge::SetService(nullptr);
}

// Every sound is heard and none is harsh: its loudness (RMS) clearly above silence and
// its peak at most 0.5. With BATHLINE_SOUNDS set, each is also written there as a WAV
// file to listen to.
TEST_F(AudioManagerTest, EverySoundIsAudibleAndNeverLoud) {
  Ready();
  for (const char* name : {"bgBGM1", "ReachWater", "DieandBit", "DirtyWater", "idle", "water1"}) {
    SCOPED_TRACE(name);
    const auto clip = audio->FindClip(name);
    ASSERT_NE(clip, nullptr);
    double sum = 0.0;
    float peak = 0.0f;
    for (float v : clip->samples()) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(clip->samples().size()));
    EXPECT_GT(rms, 0.02);
    EXPECT_LE(peak, 0.5f);
    if (const char* dir = std::getenv("BATHLINE_SOUNDS")) {
      std::ofstream(std::string(dir) + "/" + name + ".wav", std::ios::binary)
          << engine::Synth::EncodeWav(clip->samples(), clip->sampleRate());
    }
  }
}

}  // namespace
