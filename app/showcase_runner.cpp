#include "app/showcase_runner.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/physics_debug_view.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/scenes/showcase_scene.h"
#include "engine/window/window.h"

namespace bathline {

int RunShowcaseWindow() {
  auto window = engine::Window::Open(engine::Window::Options{});
  if (!window) return 1;
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(60);
  engine::Input::Reset();
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  scene.AddSystem(std::make_unique<engine::InputSystem>());
  engine::RenderSystem::Of(scene).SetDevice(&window->device());
  engine::BuildShowcaseScene(scene);
  window->SetEventListener([&scene](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) engine::PhysicsDebugView::Toggle(scene);
    engine::Input::HandleEvent(e);
  });
  engine::FrameLoop loop(scene, engine::FrameLoop::ClockMode::Real);
  engine::Log::Info("Showcase window open (Escape quits, F11 toggles fullscreen, F3 the physics view)");
  loop.RunWhile([&window] { return window->PumpEvents() && !window->backPressed(); });
  engine::Log::Info("Showcase window closed after {} frames", engine::Time::frameCount());
  return 0;
}

int WriteShowcasePng(const std::string& path, int width, int height) {
  return engine::RenderShowcasePng(path, width, height) ? 0 : 1;
}

}  // namespace bathline
