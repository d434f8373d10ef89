// bathline's entry point: parses the command line, prepares the data folder and the
// log, and runs the chosen mode: the game (in a window, or headless on the virtual
// clock), the engine's smoke scene, the showcase window, or a headless picture.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/demo_runner.h"
#include "app/drawing_runner.h"
#include "app/game_runner.h"
#include "app/screen_shot_runner.h"
#include "app/level_runner.h"
#include "app/showcase_runner.h"
#include "engine/assets/asset_root.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/data_folder.h"
#include "engine/loop/frame_stats.h"
#include "engine/loop/project_settings.h"
#include "engine/scenes/icon_scene.h"
#include "engine/scenes/smoke_scene.h"
#include "engine/templates/engine_components.h"

namespace {

// --stats: every frame of the run, printed when the mode ends.
engine::FrameStats g_stats;

int RunSmoke(const bathline::CommandLine& cl) {
  engine::SmokeResult r = engine::RunSmokeScene(cl.FramesOr(300), cl.seed, cl.stats ? &g_stats : nullptr);
  std::printf("smoke: %d frames, %d spawned, %d live objects, pose hash %016llx\n", r.frames, r.spawned, r.liveObjects,
              static_cast<unsigned long long>(r.poseHash));
  return 0;
}

bathline::GameRunOptions GameOptions(const bathline::CommandLine& cl) {
  bathline::GameRunOptions o;
  o.frames = cl.frames;
  o.lang = cl.lang;
  o.inputScript = cl.inputScript;
  o.stats = cl.stats ? &g_stats : nullptr;
  return o;
}

int HeadlessGame(const bathline::CommandLine& cl) { return bathline::RunGameHeadless(GameOptions(cl)); }

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunMode(const bathline::CommandLine& cl) {
  switch (cl.mode) {
    case bathline::CommandLine::Mode::Smoke:
      return RunSmoke(cl);
    case bathline::CommandLine::Mode::Screenshot:
      if (cl.scene != "showcase") {
        if (!bathline::IsGameScreen(cl.scene)) {
          engine::Log::Error("screenshot: unknown scene '{}'", cl.scene);
          return 2;
        }
        return bathline::WriteGameScreenPng(cl.scene, cl.out, cl.lang, cl.width, cl.height);
      }
      return bathline::WriteShowcasePng(cl.out, cl.width, cl.height, cl.FramesOr(45), cl.stats ? &g_stats : nullptr);
    case bathline::CommandLine::Mode::Icon:
      return engine::IconScene::RenderPng(cl.out, cl.iconSize) ? 0 : 1;
    case bathline::CommandLine::Mode::Draw:
      return bathline::RunDrawingWindow(cl.frames, cl.stats ? &g_stats : nullptr);
    case bathline::CommandLine::Mode::Stroke:
      return bathline::ReplayStroke(cl.stroke, cl.seconds, cl.out);
    case bathline::CommandLine::Mode::Showcase:
      if (!HasDisplay()) {
        engine::Log::Error("The showcase window needs a display");
        return 1;
      }
      return bathline::RunShowcaseWindow({cl.frames, cl.stats ? &g_stats : nullptr});
    case bathline::CommandLine::Mode::Play: {
      bathline::PlayOptions o;
      o.stroke = !cl.stroke.empty() ? bathline::PlayOptions::Stroke::File
                 : cl.noStroke      ? bathline::PlayOptions::Stroke::Tap
                 : cl.drawByHand    ? bathline::PlayOptions::Stroke::Hand
                                    : bathline::PlayOptions::Stroke::Hint;
      o.strokeFile = cl.stroke;
      o.seed = cl.seed;
      o.picture = cl.picture;
      o.pictureAt = cl.pictureAt;
      o.stats = cl.stats ? &g_stats : nullptr;
      return bathline::RunPlay(cl.level, o, cl.report == "json");
    }
    case bathline::CommandLine::Mode::Verify:
      return bathline::RunVerify({cl.levels, cl.seeds, cl.thorough, cl.regenerateDigests, cl.jobs});
    case bathline::CommandLine::Mode::Demo: {
      bathline::DemoOptions o;
      o.levels = cl.levels;
      o.outDir = cl.outDir;
      // The window unless asked for pictures or there is no display to show it on.
      o.window = cl.outDir.empty() && HasDisplay();
      o.stats = cl.stats ? &g_stats : nullptr;
      o.width = cl.width;
      o.height = cl.height;
      return bathline::RunDemo(o);
    }
    case bathline::CommandLine::Mode::Thumbnails: {
      bathline::DemoOptions o;
      o.levels = cl.levels;
      o.outDir = cl.outDir;
      o.window = false;
      o.width = cl.width;
      o.height = cl.height;
      return bathline::WriteThumbnails(o);
    }
    case bathline::CommandLine::Mode::Headless:
      return HeadlessGame(cl);
    case bathline::CommandLine::Mode::Window:
      if (!HasDisplay()) {
        engine::Log::Info("No display found: running headless");
        return HeadlessGame(cl);
      }
      if (int code = bathline::RunGameWindow(GameOptions(cl)); code == 0) return 0;
      engine::Log::Warning("The window could not be opened: running headless");
      return HeadlessGame(cl);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Large buffers (window surfaces, render targets, cached layers) always get their
  // own mapping, returned when freed. glibc's threshold otherwise rises to the size
  // of the last freed buffer, and a window resized many times keeps every surface
  // size it passed through in a fragmented heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  bathline::CommandLine cl;
  if (auto exitCode = bathline::ParseCommandLine(argc, argv, cl)) return *exitCode;
  if (!cl.assets.empty()) {
    // Asked for by name: a wrong folder is refused like a wrong option.
    if (!engine::AssetRoot::IsAssetFolder(cl.assets)) {
      std::fprintf(stderr, "bathline: --assets %s: no catalog.json there, so it is not an assets folder\n",
                   cl.assets.c_str());
      return 2;
    }
    engine::AssetRoot::SetOverride(cl.assets);
  }

  if (!cl.dataDir.empty()) engine::DataFolder::SetOverride(cl.dataDir);
  engine::Log::OpenFile((engine::DataFolder::Path() / "bathline.log").string());
  if (cl.seedGiven) engine::Random::InitState(cl.seed);
  // Layers, the collision matrix, gravity and the fixed step; a broken file is
  // logged and the defaults stand.
  engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
  // Every engine component a template may name.
  engine::RegisterEngineComponents();

  const int code = RunMode(cl);
  if (cl.stats) std::fputs(g_stats.Report().c_str(), stdout);
  return code;
}
