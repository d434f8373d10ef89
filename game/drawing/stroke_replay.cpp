/*
 * Runs one stroke in a temporary sandbox scene and collects the barrier points, the digests and,
 * on request, a picture. Clock and input are reset before the scene is built, one frame runs
 * before the pointer starts, and the physics frames follow the stroke. Results are read while the
 * scene is alive; the inner block destroys it before the previous scene is made active again.
 */
#include "game/drawing/stroke_replay.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/drawing/drawing_sandbox.h"
#include "game/drawing/stroke_file.h"
#include "game/manager/event_center.h"

StrokeReplay::Result StrokeReplay::Run(const StrokeFile& stroke, const Options& options) {
  Result result;
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(options.frameRate);
  engine::Input::Reset();
  engine::Scene* previous = engine::Scene::Active();
  {
    engine::Scene scene;
    engine::RenderSystem* rs = nullptr;
    if (!options.picture.empty()) {
      // rs stays null without a picture path, which also skips the readback at the end. Input gets
      // the same size as the picture.
      rs = &engine::RenderSystem::Of(scene);
      rs->UseHeadlessDevice(options.width, options.height);
      engine::Input::SetScreenSize(options.width, options.height);
    }
    auto* input = scene.AddSystem(std::make_unique<engine::InputSystem>());
    DrawingSandbox::Parts parts = DrawingSandbox::Build(scene);
    if (EventCenter* events = EventCenter::Instance()) {
      events->Subscribe(CustomEventType::CurveBarrierGenerated,
                        EventCenter::Handler([&result](float) { result.generated = true; }),
                        static_cast<const engine::Object*>(parts.camera));
    }
    engine::FrameLoop loop(scene);
    loop.RunFrame();  // first frame: starts, pools
    if (parts.camera && !stroke.points.empty()) {
      input->Play(stroke.ToScriptedPointer(*parts.camera, options.frameRate));
      // The stroke's own frames plus one for the release.
      const double length = stroke.points.back().t + 2.0 / options.frameRate;
      // Rounded up, with a spare frame: a last time of 2.01 s at 45 frames per second gives 92.45,
      // so 93 + 1 = 94 frames.
      const int strokeFrames = static_cast<int>(std::ceil(length * options.frameRate)) + 1;
      loop.RunFrames(strokeFrames);
      result.frames += strokeFrames;
    }
    // Rounded to the nearest frame: 10 s at 45 gives 450.
    const int physicsFrames = static_cast<int>(std::lround(options.seconds * static_cast<float>(options.frameRate)));
    loop.RunFrames(physicsFrames);
    // The extra one is the first frame, run before the stroke.
    result.frames += physicsFrames + 1;
    if (parts.generator) result.barrierPoints = parts.generator->simplifiedPoints();
    result.pointsDigest = DrawingSandbox::PointsDigest(result.barrierPoints);
    result.poseDigest = DrawingSandbox::PoseDigest(scene);
    if (rs && rs->device()) {
      engine::Image image;
      if (rs->device()->ReadPixels(image) && image.WritePng(options.picture)) {
        engine::Log::Info("stroke replay: wrote {}", options.picture);
      } else {
        engine::Log::Error("stroke replay: cannot write {}", options.picture);
      }
    }
  }
  engine::Scene::SetActive(previous);
  return result;
}
