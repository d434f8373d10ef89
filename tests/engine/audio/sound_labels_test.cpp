// The game's sound catalogue by label: loading "Bgm" and "Sfx" through the asset
// loader gives ready clips (made once by the clip library, the same clips it hands out
// by name), and one clip of each plays on the real mixer (SDL's dummy driver).
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/assets/asset_loader.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/engine/engine_test.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using SoundLabelsTest = testing::EngineTest;

TEST_F(SoundLabelsTest, BgmAndSfxLabelsLoadReadyClipsThatPlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Time::setTargetFrameRate(50);
  ASSERT_TRUE(AudioDevice::Open());
  AssetLoader& loader = AssetLoader::Instance();
  loader.SetRoot(AssetLoader::DefaultRoot());
  LogCapture log;
  Scene scene;
  FrameLoop loop(scene);

  AssetHandle music = loader.LoadByLabelAsync("Bgm");
  AssetHandle effects = loader.LoadByLabelAsync("Sfx");
  loop.RunFrames(2);
  ASSERT_TRUE(music.IsDone());
  ASSERT_TRUE(effects.IsDone());
  ASSERT_TRUE(music.Succeeded()) << music.error();
  ASSERT_TRUE(effects.Succeeded()) << effects.error();
  ASSERT_FALSE(music.assets().empty());
  ASSERT_GE(effects.assets().size(), 3u);
  for (const AssetHandle* handle : {&music, &effects}) {
    for (const auto& asset : handle->assets()) {
      SCOPED_TRACE(asset->address);
      ASSERT_NE(asset->clip, nullptr);
      EXPECT_GT(asset->clip->length(), 0.05f);
      EXPECT_EQ(asset->clip->label(), handle == &music ? "Bgm" : "Sfx");
      // The library hands out the very clip the label load made.
      EXPECT_EQ(AudioClipLibrary::Instance().Get(asset->clip->name()), asset->clip);
    }
  }

  AudioSource* bgm = scene.CreateGameObject("Music")->AddComponent<AudioSource>();
  AudioSource* sfx = scene.CreateGameObject("Effect")->AddComponent<AudioSource>();
  bgm->SetGroup(AudioGroup::Music);
  bgm->SetClip(music.assets().front()->clip);
  bgm->SetLoop(true);
  sfx->SetClip(effects.assets().front()->clip);
  bgm->Play();
  sfx->Play();
  ASSERT_GE(bgm->channel(), 0);
  ASSERT_GE(sfx->channel(), 0);
  EXPECT_EQ(Mix_Playing(bgm->channel()), 1);
  EXPECT_EQ(Mix_Playing(sfx->channel()), 1);
  EXPECT_EQ(AudioDevice::PlayingChannels(), 2);
  loop.RunFrames(5);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_GT(bgm->time(), 0.0f);
  bgm->Stop();
  sfx->Stop();
  music.Release();
  effects.Release();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine
