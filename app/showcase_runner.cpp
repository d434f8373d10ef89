/*
 * Runs the same showcase scene live in a window or headless into a PNG. The windowed path resets
 * the static clock and input state before building the scene, because both outlive a single run.
 * After that one callback drives everything: it collects the finished frame's timing, refreshes
 * the overlay, then pumps events and decides whether another frame runs.
 */
#include "app/showcase_runner.h"

#include <SDL.h>

#include "engine/loop/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/debug/physics_debug_view.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/scenes/showcase_scene.h"
#include "engine/window/window.h"

namespace bathline {

int RunShowcaseWindow(const ShowcaseOptions& options) {
  auto window = engine::Window::Open(engine::Window::Options{});
  if (!window) return 1;
  engine::Time::Reset();
  // The 90-frame statistics window below spans 90 / 45 = 2 seconds, so changing this rate changes
  // that span.
  engine::Time::setTargetFrameRate(45);
  engine::Input::Reset();
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  scene.AddSystem(std::make_unique<engine::InputSystem>());
  engine::RenderSystem& rs = engine::RenderSystem::Of(scene);
  rs.SetDevice(&window->device());
  engine::BuildShowcaseScene(scene);
  bool overlay = false;
  // Ignoring key repeats makes a held key toggle once. F2 and F3 still reach Input afterwards.
  window->SetEventListener([&scene, &overlay](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) engine::PhysicsDebugView::Toggle(scene);
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F2) overlay = !overlay;
    engine::Input::HandleEvent(e);
  });
  engine::FrameLoop loop(scene, engine::FrameLoop::ClockMode::Real);
  // The overlay reads the last two seconds; --stats keeps every frame.
  engine::FrameStats live(90);
  engine::FrameStats* kept = options.stats;
  loop.SetStats(&live);
  engine::Log::Info(
      "Showcase window open (Escape quits, F11 toggles fullscreen, F2 the frame statistics, F3 the "
      "physics view)");
  int64_t frames = 0;
  loop.RunWhile([&] {
    // Nothing has been timed on the first call, and back() on an empty list is undefined.
    if (frames > 0) {
      if (kept) kept->Add(live.frames().back());
      rs.SetOverlayLines(overlay ? live.OverlayLines() : std::vector<std::string>{});
    }
    // Tested after the timing is kept, so the last frame counts too: with a limit of 3, the fourth
    // call stops.
    if (options.frames > 0 && frames >= options.frames) return false;
    ++frames;
    return window->PumpEvents() && !window->backPressed();
  });
  engine::Log::Info("Showcase window closed after {} frames", engine::Time::frameCount());
  return 0;
}

int WriteShowcasePng(const std::string& path, int width, int height, int frames, engine::FrameStats* stats) {
  return engine::RenderShowcasePng(path, width, height, frames, stats) ? 0 : 1;
}

}  // namespace bathline
