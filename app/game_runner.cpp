#include "app/game_runner.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/debug/physics_debug_view.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/frame_stats.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/window/window.h"
#include "game/game_startup.h"
#include "game/manager/store_manager.h"

namespace bathline {
namespace {

constexpr int kDefaultHeadlessFrames = 45 * 20;

void ApplyLanguage(const std::string& lang) {
  if (lang.empty()) return;
  engine::KeyValueStore::Default().SetString(StoreManager::LocalizationEnum, lang);
}

void PrepareScene(engine::Scene& scene) {
  engine::Time::Reset();
  engine::Input::Reset();
  engine::Scene::SetActive(&scene);
  scene.AddSystem(std::make_unique<engine::InputSystem>());
}

/// Every component's quit step (the managers store their state), then the deferred
/// destroys it asked for.
void Quit(engine::Scene& scene) {
  scene.BroadcastQuit();
  scene.FlushDestroys();
  engine::Log::Info("Game closed after {} frames", engine::Time::frameCount());
}

}  // namespace

int RunGameWindow(const GameRunOptions& options) {
  auto window = engine::Window::Open(engine::Window::Options{});
  if (!window) return 1;
  engine::Log::SetConsoleToStdout(true);
  ApplyLanguage(options.lang);
  engine::Scene scene;
  PrepareScene(scene);
  engine::RenderSystem::Of(scene).SetDevice(&window->device());
  window->SetEventListener([&scene](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) engine::PhysicsDebugView::Toggle(scene);
    engine::Input::HandleEvent(e);
  });
  BuildStartupScene(scene);
  engine::FrameLoop loop(scene, engine::FrameLoop::ClockMode::Real);
  loop.SetStats(options.stats);
  engine::Log::Info("Game window open (Escape quits, F11 toggles fullscreen, F3 the physics view)");

  bool inBackground = false;
  int frames = 0;
  while (window->PumpEvents() && !window->backPressed()) {
    const bool background = !window->focused() || window->minimized();
    if (background != inBackground) {
      inBackground = background;
      engine::Log::Info(background ? "Game sent to the background" : "Game back in the foreground");
      scene.BroadcastPause(background);
    }
    if (window->minimized()) {
      // Nothing advances while minimised; the events are still read.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    loop.RunFrame();
    if (options.frames > 0 && ++frames >= options.frames) break;
  }
  Quit(scene);
  return 0;
}

int RunGameHeadless(const GameRunOptions& options) {
  engine::Log::SetConsoleToStdout(true);
  ApplyLanguage(options.lang);
  engine::Scene scene;
  PrepareScene(scene);
  engine::RenderSystem::Of(scene).UseHeadlessDevice(540, 960);
  BuildStartupScene(scene);
  engine::FrameLoop loop(scene, engine::FrameLoop::ClockMode::Virtual);
  loop.SetStats(options.stats);
  const int frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;
  loop.RunFrames(frames);
  Quit(scene);
  return 0;
}

}  // namespace bathline
