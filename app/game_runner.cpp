/*
 * Runs the real game from start-up scene to quit step, in a window on the real clock or headless
 * on the virtual one. Both runs store the language, reset the shared state, attach a render
 * device, build the start-up scene and then loop, giving an optional input script its turn before
 * each frame. After the loop they run the quit step, and the script's outcome becomes the exit
 * code.
 */
#include "app/game_runner.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/input_script.h"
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

// 45 times 20 is 900 frames, or 20 seconds of game time at 45 frames a second.
constexpr int kDefaultHeadlessFrames = 45 * 20;
// A scripted headless run without --frames stops at half an hour of game time.
constexpr int kMaxScriptedFrames = 45 * 60 * 30;

/// The script of options.inputScript; nullopt when none is asked for. failed is set
/// when one is asked for and cannot be read.
std::optional<InputScript> LoadScript(const GameRunOptions& options, bool& failed) {
  // The flag is needed because nullopt has two meanings here: no script was asked for, or the one
  // asked for could not be read.
  failed = false;
  if (options.inputScript.empty()) return std::nullopt;
  std::optional<InputScript> script = InputScript::Load(options.inputScript);
  if (!script) {
    engine::Log::Error("input script {} could not be read", options.inputScript);
    failed = true;
    return std::nullopt;
  }
  engine::Log::Info("input script {}: {} steps", options.inputScript, script->steps().size());
  return script;
}

/// The exit code of a run with this script, logging how the script ended.
int ScriptResult(const std::optional<InputScript>& script) {
  if (!script) return 0;
  // A failed step was already logged when it failed, so it is tested first and adds no second
  // message. A run that stops with steps left, for instance because the window was closed or the
  // frame limit came first, counts as a failure too.
  if (script->failed()) return kInputScriptFailed;
  if (!script->finished()) {
    engine::Log::Error("input script: the run ended before its last step");
    return kInputScriptFailed;
  }
  engine::Log::Info("input script: every step done");
  return 0;
}

// Must run before the start-up scene is built, so that the new language is already in the store
// when the game starts. An empty value leaves the stored choice alone.
void ApplyLanguage(const std::string& lang) {
  if (lang.empty()) return;
  engine::KeyValueStore::Default().SetString(StoreManager::LocalizationEnum, lang);
}

// Time and Input are shared by the whole process, so they are cleared before anything in the new
// scene can read them.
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
  bool unreadable = false;
  // Read before the window opens, so a bad script ends the run without a window appearing.
  std::optional<InputScript> script = LoadScript(options, unreadable);
  if (unreadable) return kInputScriptFailed;
  auto window = engine::Window::Open(engine::Window::Options{});
  if (!window) return 1;
  engine::Log::SetConsoleToStdout(true);
  ApplyLanguage(options.lang);
  // Declared after the window so that it is destroyed first, while the device it renders with
  // still exists.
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
    // Only a change is broadcast. Losing the focus and then being minimised sends one pause, and
    // getting the focus back sends one resume.
    if (background != inBackground) {
      inBackground = background;
      engine::Log::Info(background ? "Game sent to the background" : "Game back in the foreground");
      scene.BroadcastPause(background);
    }
    if (window->minimized()) {
      // Nothing advances while minimised; the events are still read.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Skips the script and the frame count as well, so minimised time uses up neither steps nor
      // --frames. The sleep keeps this wait from taking a whole processor core.
      continue;
    }
    if (script) {
      // Runs before the frame so that the pointer events it pushes are there for that frame. A
      // script that ends without a quit step leaves the game open to be played on by hand; a quit
      // step or a failure closes it.
      script->BeforeFrame(scene);
      if (script->finished() && (script->quit() || script->failed())) break;
    }
    loop.RunFrame();
    // The counter only moves when a limit is set, because the left side is tested first.
    if (options.frames > 0 && ++frames >= options.frames) break;
  }
  Quit(scene);
  return ScriptResult(script);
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
  bool unreadable = false;
  std::optional<InputScript> script = LoadScript(options, unreadable);
  if (unreadable) return kInputScriptFailed;
  // An explicit --frames wins, even over a script. Otherwise a script gets up to 81000 frames and
  // a plain run gets 900.
  const int frames = options.frames > 0 ? options.frames : (script ? kMaxScriptedFrames : kDefaultHeadlessFrames);
  for (int i = 0; i < frames; ++i) {
    if (script) {
      script->BeforeFrame(scene);
      // Unlike in the window, the end of the script ends the run here, whether or not it has a
      // quit step.
      if (script->finished()) break;
    }
    loop.RunFrame();
  }
  Quit(scene);
  return ScriptResult(script);
}

}  // namespace bathline
