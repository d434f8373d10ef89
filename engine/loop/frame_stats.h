// Timing of every frame the FrameLoop runs, split into its phases (input, fixed
// steps with physics, update with routines, late update with tweens, render,
// present), plus the renderer's counters (draw calls, triangles, cached layers
// drawn from their texture). The loop fills one record per frame when a FrameStats
// is attached (FrameLoop::SetStats); the app prints the percentiles at exit
// (`--stats`) and the window shows the recent ones live (F2).
//
// Times are wall-clock seconds of the machine, never game time: they measure the
// engine, they do not drive it. One thread: the main loop.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  enum Phase { kInput, kFixed, kUpdate, kLate, kRender, kPresent, kPhaseCount };
  static constexpr std::array<const char*, kPhaseCount> kPhaseNames = {"input", "fixed",  "update",
                                                                       "late",  "render", "present"};

  struct Frame {
    std::array<double, kPhaseCount> phaseSeconds{};
    double seconds = 0.0;  // the whole frame, pacing excluded
    int drawCalls = 0;
    int triangles = 0;
    int layerHits = 0;    // cached layers drawn from their texture
    int layerBuilds = 0;  // cached layers drawn anew into their texture
  };

  struct Percentiles {
    double p50 = 0.0, p95 = 0.0, p99 = 0.0, max = 0.0;  // seconds
  };

  /// Keeps every frame when historyLimit is 0, else only the newest historyLimit.
  explicit FrameStats(size_t historyLimit = 0) : limit_(historyLimit) {}

  void BeginFrame();
  /// Ends the phase that started at the last mark (BeginFrame or the previous Mark).
  void Mark(Phase phase);
  /// The renderer's counters for the frame being recorded.
  void SetRenderCounts(int drawCalls, int triangles, int layerHits, int layerBuilds);
  void EndFrame();
  /// Appends a frame recorded elsewhere (the live overlay's feed to the kept record).
  void Add(const Frame& frame);

  const std::vector<Frame>& frames() const { return frames_; }
  size_t count() const { return frames_.size(); }
  Percentiles FramePercentiles() const;
  Percentiles PhasePercentiles(Phase phase) const;
  /// Median of a counter over the kept frames.
  double MedianDrawCalls() const;
  double MedianTriangles() const;
  double MedianLayerHits() const;
  long TotalLayerHits() const;
  long TotalLayerBuilds() const;

  /// The table printed by `--stats`: one line per row, milliseconds.
  std::string Report() const;
  /// A few short lines for the live overlay.
  std::vector<std::string> OverlayLines() const;

  static Percentiles PercentilesOf(std::vector<double> values);

 private:
  using Clock = std::chrono::steady_clock;
  size_t limit_;
  std::vector<Frame> frames_;
  Frame current_;
  Clock::time_point frameStart_, mark_;
  bool recording_ = false;
};

}  // namespace engine
