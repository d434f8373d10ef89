// bathline's entry point: parses the command line, prepares the data folder and the
// log, and runs the chosen mode.
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "engine/app/smoke_scene.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/data_folder.h"

namespace {

int RunSmoke(const bathline::CommandLine& cl) {
  engine::SmokeResult r = engine::RunSmokeScene(cl.frames, cl.seed);
  std::printf("smoke: %d frames, %d spawned, %d live objects, pose hash %016llx\n", r.frames, r.spawned,
              r.liveObjects, static_cast<unsigned long long>(r.poseHash));
  return 0;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  bathline::CommandLine cl;
  if (auto exitCode = bathline::ParseCommandLine(argc, argv, cl)) return *exitCode;

  if (!cl.dataDir.empty()) engine::DataFolder::SetOverride(cl.dataDir);
  engine::Log::OpenFile((engine::DataFolder::Path() / "bathline.log").string());
  if (cl.seedGiven) engine::Random::InitState(cl.seed);

  switch (cl.mode) {
    case bathline::CommandLine::Mode::Smoke:
      return RunSmoke(cl);
    case bathline::CommandLine::Mode::Screenshot:
      engine::Log::Error("screenshot: the showcase scene is not available in this build");
      return 1;
    case bathline::CommandLine::Mode::Headless:
      return RunSmoke(cl);
    case bathline::CommandLine::Mode::Window:
      if (!HasDisplay()) {
        engine::Log::Info("No display found: running headless");
        return RunSmoke(cl);
      }
      return RunSmoke(cl);
  }
  return 0;
}
