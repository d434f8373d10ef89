// The frame loop's own cost: 10,000 live objects whose Update does nothing, run
// through the real FrameLoop, against a plain loop that calls one virtual function on
// 10,000 heap objects. Prints both medians and, last, ratio=<ours/plain>.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kObjects = 10000;

class Nothing : public engine::Component {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
// Kept out of line: with the whole program in view the compiler would otherwise
// devirtualise and inline it, and the plain loop would call nothing at all.
struct PlainThing : PlainBase {
  [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameLoop(benchmark::State& state) {
  engine::Time::Reset();
  engine::Time::setTargetFrameRate(50);  // one physics step per frame
  engine::Scene scene;
  engine::FrameLoop loop(scene);
  std::vector<engine::GameObject*> gos;
  for (int i = 0; i < kObjects; ++i) gos.push_back(scene.CreateGameObject("o"));
  for (auto* g : gos) g->AddComponent<Nothing>();
  loop.RunFrames(2);
  for (auto _ : state) loop.RunFrame();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> things;
  for (int i = 0; i < kObjects; ++i) things.push_back(std::make_unique<PlainThing>());
  for (auto _ : state) {
    for (auto& t : things) t->Update();
  }
}

// The machine is shared and noisy: each side runs five times and the medians count.
BENCHMARK(BM_FrameLoop)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainVirtualLoop)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);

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
  benchmark::Initialize(&argc, argv);
  CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("frame loop with %d idle objects: %.1f us per frame\n", kObjects, reporter.ours / 1000.0);
  std::printf("plain virtual loop over %d objects: %.1f us\n", kObjects, reporter.plain / 1000.0);
  std::printf("ratio=%.2f\n", reporter.plain > 0 ? reporter.ours / reporter.plain : 0.0);
  return 0;
}
