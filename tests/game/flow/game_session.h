// Test helper for the level flow: the real game started the way the executable starts
// it (BuildStartupScene: the GameManager, the table load, the managers in order, the
// loading and start panels), headless on the virtual clock, over a copy of the shipped
// assets with the test overlay (tests/game/assets: stand-in maps, a level table naming
// them, test panels) and a scratch data folder holding the real SQLite store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/io/data_folder.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/project_settings.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "game/energy/energy_manager.h"
#include "game/game_startup.h"
#include "game/level/level.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/singleton.h"
#include "game/manager/ui_manager.h"
#include "sdk/platform/zorv_utils.h"
#include "tests/engine/engine_test.h"
#include "tests/engine/io/scratch_folder.h"
#include "tests/game/level/test_water_source.h"

namespace game::test {

/// The shipped assets plus the test overlay, copied into a scratch folder.
class TestAssets {
 public:
  TestAssets() {
    const std::filesystem::path source = BATHLINE_SOURCE_ASSETS;
    std::filesystem::copy(source, root(), std::filesystem::copy_options::recursive);
    const std::filesystem::path overlay = source.parent_path() / "tests" / "game" / "assets";
    std::filesystem::copy(overlay, root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path root() const { return folder_.Path() / "assets"; }
  /// Writes a file into the copy (a broken table or template for one test).
  void Write(const std::string& relative, const std::string& text) const {
    engine::test::WriteBytes(root() / relative, text);
  }

 private:
  engine::test::ScratchFolder folder_;
};

class GameSession : public engine::testing::EngineTest {
 protected:
  GameSession() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::AssetLoader::Instance().SetRoot(assets.root());
    engine::DataFolder::SetOverride(data.Path());
    // The platform layer's closed mode: a rewarded video succeeds at once.
    savedOpenAd_ = ZorvUtils::openAd;
    ZorvUtils::openAd = false;
  }
  ~GameSession() override {
    Stop();
    engine::AssetLoader::Instance().SetRoot(engine::AssetLoader::DefaultRoot());
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    ZorvUtils::openAd = savedOpenAd_;
  }

  /// Builds the start-up scene; the game starts on the next frames.
  void Start() {
    SingletonRun::BeginNewRun();
    // Layers, tags and physics, as the executable loads them.
    engine::ProjectSettings::Load(assets.root() / "settings");
    scene_ = std::make_unique<engine::Scene>();
    engine::Scene::SetActive(scene_.get());
    scene_->AddSystem(std::make_unique<engine::InputSystem>());
    // Every frame is drawn, as in the game; the flow tests draw small to stay fast.
    engine::RenderSystem::Of(*scene_).UseHeadlessDevice(screenWidth, screenHeight);
    engine::Input::SetScreenSize(screenWidth, screenHeight);
    RegisterAllComponents();
    TestWaterSource::Register();
    BuildStartupScene(*scene_);
    loop_ = std::make_unique<engine::FrameLoop>(*scene_, engine::FrameLoop::ClockMode::Virtual);
  }
  /// The quit step (managers store), then the scene goes, as when the window closes.
  void Stop() {
    if (!scene_) return;
    scene_->BroadcastQuit();
    scene_->FlushDestroys();
    loop_.reset();
    scene_.reset();
    engine::Scene::SetActive(nullptr);
    engine::KeyValueStore::CloseDefault();
  }

  engine::Scene& scene() { return *scene_; }
  void Run(int frames) { loop_->RunFrames(frames); }
  /// Frames until done holds; false (a test failure) after maxFrames.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 45 * 30) {
    const bool held = loop_->RunUntil(done, maxFrames);
    EXPECT_TRUE(held) << "condition not reached in " << maxFrames << " frames";
    return held;
  }
  /// Seconds of game time (45 frames a second).
  void RunSeconds(float seconds) { Run(static_cast<int>(seconds * 45.0f + 0.5f)); }

  GameManager& gm() { return *GameManager::Instance(); }
  UIManager& ui() { return *UIManager::Instance(); }
  EnergyManager& energy() { return *EnergyManager::Instance(); }
  template <typename P>
  P* Panel(const std::string& name) {
    UIManager* m = UIManager::IsQuitting() ? nullptr : UIManager::Instance();
    return m ? m->Get<P>(name) : nullptr;
  }
  bool Shown(const std::string& name) {
    UIBase* p = Panel<UIBase>(name);
    return p && p->gameObject().activeInHierarchy();
  }
  /// Clicks the button at a path below a shown panel's root.
  void Press(const std::string& panel, const std::string& path) {
    UIBase* p = Panel<UIBase>(panel);
    ASSERT_NE(p, nullptr) << panel << " is not loaded";
    engine::Transform* t = p->transform().Find(path);
    ASSERT_NE(t, nullptr) << panel << " has no " << path;
    auto* button = t->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path << " is not a button";
    button->Press();
  }

  /// Start-up through the loading panel to the start panel.
  void StartToStartPanel() {
    Start();
    RunUntil([this] { return Shown("StartPanel"); });
  }
  /// Play on the start panel, until the level is built.
  void PlayFirstLevel() {
    Press("StartPanel", "Bottom/StartBtn");
    RunUntil([this] { return Shown("LevelPanel") && LevelReady(); });
  }
  bool LevelReady() {
    GameManager* m = GameManager::Instance();
    return m && m->GetLevelObject() && m->GetLevelObject()->GetComponent<Level>() && !m->isLoadingLevel();
  }
  Level* level() { return LevelReady() ? gm().GetLevelObject()->GetComponent<Level>() : nullptr; }
  /// The barrier event, as the drawing publishes it (the map's components subscribe on
  /// their first frame, so a level built this frame waits for the next).
  void DrawBarrier() {
    Run(1);
    EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierGenerated, 0.0f);
  }

  /// A finger stroke through world points, replayed through the real pointer path
  /// (InputSystem), one point every 50 ms; frames run until it is over.
  void Stroke(const std::vector<engine::Vector2>& points) {
    std::vector<engine::PointerEvent> events;
    for (size_t i = 0; i < points.size(); ++i) {
      engine::PointerEvent e;
      e.time = 0.05 * static_cast<double>(i);
      e.type = i == 0 ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Move;
      e.position = points[i];
      e.world = true;
      events.push_back(e);
    }
    engine::PointerEvent up = events.back();
    up.type = engine::PointerEvent::Type::Up;
    up.time += 0.05;
    events.push_back(up);
    engine::ScriptedPointer pointer(std::move(events));
    engine::Camera* camera = engine::Camera::main();
    pointer.SetWorldToScreen([camera](engine::Vector2 w) {
      const engine::Vector3 s = camera->WorldToScreenPoint({w.x, w.y, 0.0f});
      return engine::Vector2{s.x, s.y};
    });
    auto* input = scene_->GetSystem<engine::InputSystem>();
    input->Play(std::move(pointer));
    Run(static_cast<int>(points.size()) * 3 + 10);
  }

  /// The whole screen as the player sees it.
  engine::Image Picture() {
    engine::Image out;
    EXPECT_TRUE(engine::RenderSystem::Of(*scene_).RenderToImage(out));
    return out;
  }
  /// Writes a picture when BATHLINE_PICTURES names a folder (for looking at panels).
  void SavePicture(const std::string& name) {
    const char* folder = std::getenv("BATHLINE_PICTURES");
    if (!folder || !*folder) return;
    Picture().WritePng((std::filesystem::path(folder) / (name + ".png")).string());
  }

  engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }

  int screenWidth = 108;
  int screenHeight = 192;
  TestAssets assets;
  engine::test::ScratchFolder data;
  engine::LogCapture log;

 private:
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::FrameLoop> loop_;
  bool savedOpenAd_ = true;
};

}  // namespace game::test
