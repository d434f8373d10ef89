/*
 * Runs the drawing sandbox in two ways: live in a window, or headless from a stroke file. The
 * window run builds the scene, sends window events to the input layer and loops until it is closed
 * or the frame limit is reached. The replay leaves the simulation to StrokeReplay and prints the
 * result as one line.
 */
#include "app/drawing_runner.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/debug/physics_debug_view.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/frame_stats.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "game/drawing/drawing_sandbox.h"
#include "game/drawing/stroke_file.h"
#include "game/drawing/stroke_replay.h"
#include "game/game_components.h"
#include "game/tool/mouse_track_recorder.h"

namespace bathline {

int RunDrawingWindow(int frames, engine::FrameStats* stats) {
  auto window = engine::Window::Open(engine::Window::Options{});
  if (!window) return 1;
  RegisterGameComponents();
  // Time and Input hold state shared by the whole process, so they are cleared before the scene
  // starts to use them.
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(45);
  engine::Input::Reset();
  // Declared after the window so that it is destroyed first: the scene renders with the window's
  // device.
  engine::Scene scene;
  engine::Scene::SetActive(&scene);
  scene.AddSystem(std::make_unique<engine::InputSystem>());
  engine::RenderSystem::Of(scene).SetDevice(&window->device());
  DrawingSandbox::Parts parts = DrawingSandbox::Build(scene);
  if (!parts.generator) {
    engine::Log::Error("draw: the line template did not build");
    return 1;
  }
  scene.CreateGameObject("MouseTrackRecorder")->AddComponent<MouseTrackRecorder>();
  window->SetEventListener([&scene](const SDL_Event& e) {
    // Key repeats are ignored, so holding F3 toggles the view once. The event still goes on to
    // Input like the others.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) engine::PhysicsDebugView::Toggle(scene);
    engine::Input::HandleEvent(e);
  });
  engine::FrameLoop loop(scene, engine::FrameLoop::ClockMode::Real);
  // The loop times into a short window; every frame of it is kept in stats.
  engine::FrameStats live(90);
  loop.SetStats(&live);
  engine::Log::Info(
      "Drawing sandbox open (draw with the pointer, the orange button clears, S saves the path, "
      "F3 the physics view, Escape quits)");
  int64_t count = 0;
  loop.RunWhile([&] {
    // The condition runs between frames, so this stores the timing of the frame just finished.
    // With a limit of 3, the fourth call stores the third frame and then stops. Storing comes
    // before both ways of ending, so the last frame is not lost.
    if (count > 0 && stats && !live.frames().empty()) stats->Add(live.frames().back());
    if (frames > 0 && count >= frames) return false;
    ++count;
    return window->PumpEvents() && !window->backPressed();
  });
  return 0;
}

int ReplayStroke(const std::string& file, float seconds, const std::string& picture) {
  RegisterGameComponents();
  std::optional<StrokeFile> stroke = StrokeFile::Load(file);
  if (!stroke) {
    std::fprintf(stderr, "bathline: %s is not a stroke file (see the log)\n", file.c_str());
    return 1;
  }
  StrokeReplay::Options options;
  options.seconds = seconds;
  options.picture = picture;
  const StrokeReplay::Result r = StrokeReplay::Run(*stroke, options);
  // Digests are printed at a fixed 16 hex digits with leading zeros, so the output of two runs can
  // be compared as text. A stroke that generated nothing prints 0 and still ends with code 0.
  std::printf("stroke: generated %d, %zu barrier points, points %016llx, pose %016llx, %d frames\n",
              r.generated ? 1 : 0, r.barrierPoints.size(), static_cast<unsigned long long>(r.pointsDigest),
              static_cast<unsigned long long>(r.poseDigest), r.frames);
  return 0;
}

}  // namespace bathline
