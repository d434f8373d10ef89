// The one fixture that puts every process-wide state of the engine back to a fresh
// start, before the test's fixture members are made and after they are gone: the
// clock, the project settings (layers, tags, physics, the fixed step), sorting
// layers, the screen, input, the active scene, the global random sequence, the data
// folder's override and its default store, the skeleton cache, the asset and sound
// roots, requests in flight, the native service and the audio groups. Every suite's
// fixtures derive from it (or call ResetProcessState), so that no test sees what an
// earlier one left.
#pragma once

#include <gtest/gtest.h>

#include "engine/assets/asset_loader.h"
#include "engine/assets/asset_root.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_device.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/loop/project_settings.h"
#include "engine/net/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/render/screen.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_data_cache.h"
#include "engine/storage/key_value_store.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 public:
  /// Every process-wide engine state back to how a fresh process starts.
  static void ResetProcessState() {
    Scene::SetActive(nullptr);
    Time::Reset();
    ProjectSettings::ResetToDefaults();
    SortingLayers::ResetToDefault();
    Screen::SetSize(540, 960);
    Screen::SetDensity(96.0f, 1.0f);
    Input::Reset();
    Input::SetScreenSize(540, 960);
    Random::Global() = Random{};
    KeyValueStore::CloseDefault();
    DataFolder::Reset();
    SkeletonDataCache::Clear();
    // A test that pointed the loaders elsewhere leaves them there otherwise.
    if (AssetLoader::Instance().root() != AssetLoader::DefaultRoot()) {
      AssetLoader::Instance().SetRoot(AssetLoader::DefaultRoot());
    }
    if (const auto audio = AssetRoot::Path() / "audio"; AudioClipLibrary::Instance().folder() != audio) {
      AudioClipLibrary::Instance().SetFolder(audio);
    }
    HttpClient::Instance().CancelAll();
    NativeBridge::SetService(nullptr);
    for (AudioGroup group : {AudioGroup::Music, AudioGroup::Effects, AudioGroup::Voice}) {
      AudioDevice::SetGroupVolume(group, 1.0f);
      AudioDevice::SetGroupMute(group, false);
    }
  }

 protected:
  EngineTest() { ResetProcessState(); }
  ~EngineTest() override { ResetProcessState(); }
};

}  // namespace engine::testing
