// The frame loop's own cost: 10,000 live objects whose Update does nothing, run
// through the real FrameLoop, against a plain loop that calls one virtual function on
// 10,000 heap objects (engine/scenes/idle_objects_scene.h: the plain class lives in
// another translation unit, so the call stays virtual). Repetitions of the two run
// interleaved in random order, so both sides meet the same machine noise. Prints
// both medians and, last, ratio=<ours/plain>.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/scenes/idle_objects_scene.h"

namespace {

constexpr int kObjects = 10000;

void BM_FrameLoop(benchmark::State& state) {
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(50);  // one physics step per frame
  engine::Scene scene;
  engine::FrameLoop loop(scene);
  engine::IdleObjectsScene::Build(scene, kObjects);
  loop.RunFrames(2);
  for (auto _ : state) loop.RunFrame();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<engine::IdleObjectsScene::PlainThing>> things;
  for (int i = 0; i < kObjects; ++i) things.push_back(engine::IdleObjectsScene::MakePlainThing());
  for (auto _ : state) {
    for (auto& t : things) t->Update();
  }
}

// The machine is shared and noisy: each side runs nine times and the medians count.
BENCHMARK(BM_FrameLoop)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainVirtualLoop)->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);

class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  double ours = 0.0;
  double plain = 0.0;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      double perIteration = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("BM_FrameLoop") != std::string::npos) ours = perIteration;
      if (r.benchmark_name().find("BM_PlainVirtualLoop") != std::string::npos) plain = perIteration;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise: run one after
  // the other, the ratio swung by half between sittings.
  std::vector<char*> args(argv, argv + argc);
  bool interleavingGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0) interleavingGiven = true;
  }
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!interleavingGiven) args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("frame loop with %d idle objects: %.1f us per frame\n", kObjects, reporter.ours / 1000.0);
  std::printf("plain virtual loop over %d objects: %.1f us\n", kObjects, reporter.plain / 1000.0);
  std::printf("ratio=%.2f\n", reporter.plain > 0 ? reporter.ours / reporter.plain : 0.0);
  return 0;
}
