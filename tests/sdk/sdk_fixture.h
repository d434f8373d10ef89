// A fresh platform layer for each sdk test: its own scene (active), data folder and
// store, every process-wide piece of the layer's state forgotten, the editor platform,
// no native service, a virtual clock driven frame by frame, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/loop/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/io/scratch_folder.h"
#include "engine/net/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "tests/engine/engine_test.h"
#include "sdk/analytics/zorv_game_analytics.h"
#include "sdk/platform/android_java_class_helper.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/ad/agents/zorv_ad_agent_native_android.h"

namespace sdk_test {

/// The layer's clock in tests: a fixed instant plus the virtual time.
inline constexpr int64_t kEpochMs = 1'766'000'000'000;

inline void ResetLayer() {
  ZorvUtils::ResetState();
  ZorvTimer::ResetState();
  ZorvGameAnalytics::ResetState();
  PlatUtils::SetPlatform(ZorvPlatform::Editor);
  PlatUtils::native_channel.clear();
  AndroidJavaClassHelper::Instance().reset();
  ZorvAdAgentNativeAndroid::androidJavaClass.reset();
  engine::NativeBridge::SetService(nullptr);
  engine::HttpClient::Instance().CancelAll();
}

class SdkFixture : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Screen::SetSize(540, 960);
    engine::KeyValueStore::CloseDefault();
    engine::DataFolder::SetOverride(dir_.Path());
    ResetLayer();
    scene_ = std::make_unique<engine::Scene>();
    engine::Scene::SetActive(scene_.get());
    loop_ = std::make_unique<engine::FrameLoop>(*scene_);
    // Layer time follows the virtual clock: 1 ms per ms of engine real time.
    ZorvUtils::SetClock(
        [] { return kEpochMs + static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000.0 + 0.5); });
  }
  void TearDown() override {
    loop_.reset();
    engine::Scene::SetActive(nullptr);
    scene_.reset();
    ResetLayer();
    engine::KeyValueStore::CloseDefault();
    engine::DataFolder::SetOverride({});
    engine::Screen::SetSize(540, 960);
  }

  /// Runs frames (one target frame each, virtual) for about this many seconds.
  void RunSeconds(double seconds) {
    const double end = engine::Time::realtimeSinceStartup() + seconds - 1e-9;
    while (engine::Time::realtimeSinceStartup() < end) loop_->RunFrame();
  }
  void Frames(int n) { loop_->RunFrames(n); }

  /// Runs frames until done() or the wall-clock budget runs out (network tests).
  bool RunUntil(const std::function<bool()>& done, double wallSeconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < until) {
      loop_->RunFrame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  /// "[ZorvCommon]:" + text was logged (any level).
  bool Logged(const std::string& text) const {
    for (const auto& l : log_.Lines())
      if (l.text == "[ZorvCommon]:" + text) return true;
    return false;
  }

  engine::test::ScratchFolder dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::FrameLoop> loop_;
};

}  // namespace sdk_test
