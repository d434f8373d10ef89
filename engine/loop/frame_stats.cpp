/*
 * Times frames as laps on a steady clock and turns the kept history into percentiles, medians,
 * totals and text. Between BeginFrame and EndFrame, each Mark charges the time since the previous
 * mark to one phase of current_, and EndFrame passes the finished record to Add. The percentile
 * and median methods copy one value per frame and sort the copy, so frames_ stays in recording
 * order. A frame still being recorded is not part of the results.
 */
#include "engine/loop/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

void FrameStats::BeginFrame() {
  // The sums must start at zero because Mark adds to them. Calling this again before EndFrame
  // discards the unfinished record.
  current_ = Frame{};
  frameStart_ = mark_ = Clock::now();
  recording_ = true;
}

void FrameStats::Mark(Phase phase) {
  if (!recording_) return;
  const auto now = Clock::now();
  // Adding lets a phase be marked more than once in a frame: laps of 3 ms and 1 ms give 4 ms.
  current_.phaseSeconds[phase] += std::chrono::duration<double>(now - mark_).count();
  mark_ = now;
}

void FrameStats::SetRenderCounts(int drawCalls, int triangles, int layerHits, int layerBuilds) {
  current_.drawCalls = drawCalls;
  current_.triangles = triangles;
  current_.layerHits = layerHits;
  current_.layerBuilds = layerBuilds;
}

void FrameStats::EndFrame() {
  if (!recording_) return;
  recording_ = false;
  // Measured from the frame's start, so time after the last Mark counts here but in no phase, and
  // the phases can sum to less than this.
  current_.seconds = std::chrono::duration<double>(Clock::now() - frameStart_).count();
  Add(current_);
}

void FrameStats::Add(const Frame& frame) {
  // One removal is enough, since limit_ does not change after construction and each call adds one
  // frame. Erasing at the front shifts the remaining records, so the cost grows with the limit.
  if (limit_ > 0 && frames_.size() >= limit_) frames_.erase(frames_.begin());
  frames_.push_back(frame);
}

// Takes the values by copy because it sorts them. An empty input gives all zeros.
FrameStats::Percentiles FrameStats::PercentilesOf(std::vector<double> v) {
  Percentiles p;
  if (v.empty()) return p;
  std::sort(v.begin(), v.end());
  // Nearest rank: the smallest value with at least q of the samples at or below it.
  auto at = [&v](double q) {
    // With 10 samples, 0.50 gives rank 5 and index 4, while 0.95 gives 9.5, rounded up to rank 10,
    // the largest value. The clamp keeps the index in range after 1 is subtracted.
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
  };
  p.p50 = at(0.50);
  p.p95 = at(0.95);
  p.p99 = at(0.99);
  p.max = v.back();
  return p;
}

FrameStats::Percentiles FrameStats::FramePercentiles() const {
  std::vector<double> v;
  v.reserve(frames_.size());
  for (const Frame& f : frames_) v.push_back(f.seconds);
  return PercentilesOf(std::move(v));
}

FrameStats::Percentiles FrameStats::PhasePercentiles(Phase phase) const {
  std::vector<double> v;
  v.reserve(frames_.size());
  for (const Frame& f : frames_) v.push_back(f.phaseSeconds[phase]);
  return PercentilesOf(std::move(v));
}

namespace {
// The median is a nearest-rank value, not an average: counts of 10 and 20 give 10.
template <typename F>
double MedianOf(const std::vector<FrameStats::Frame>& frames, F field) {
  std::vector<double> v;
  for (const auto& f : frames) v.push_back(static_cast<double>(field(f)));
  return FrameStats::PercentilesOf(std::move(v)).p50;
}
}  // namespace

double FrameStats::MedianDrawCalls() const {
  return MedianOf(frames_, [](const Frame& f) { return f.drawCalls; });
}
double FrameStats::MedianTriangles() const {
  return MedianOf(frames_, [](const Frame& f) { return f.triangles; });
}
double FrameStats::MedianLayerHits() const {
  return MedianOf(frames_, [](const Frame& f) { return f.layerHits; });
}

long FrameStats::TotalLayerHits() const {
  long n = 0;
  for (const Frame& f : frames_) n += f.layerHits;
  return n;
}

long FrameStats::TotalLayerBuilds() const {
  long n = 0;
  for (const Frame& f : frames_) n += f.layerBuilds;
  return n;
}

std::string FrameStats::Report() const {
  std::string out = fmt::format("frames {}\n{:<8} {:>8} {:>8} {:>8} {:>8}  (ms)\n", frames_.size(), "phase", "p50",
                                "p95", "p99", "max");
  auto row = [&out](const char* name, const Percentiles& p) {
    // Stored times are in seconds; the factor 1e3 prints milliseconds.
    out += fmt::format("{:<8} {:>8.2f} {:>8.2f} {:>8.2f} {:>8.2f}\n", name, p.p50 * 1e3, p.p95 * 1e3, p.p99 * 1e3,
                       p.max * 1e3);
  };
  row("frame", FramePercentiles());
  // Each row sorts its own phase, so its percentiles may come from different frames and need not
  // add up to the frame row.
  for (int i = 0; i < kPhaseCount; ++i) row(kPhaseNames[static_cast<size_t>(i)], PhasePercentiles(Phase(i)));
  out += fmt::format(
      "draw calls {:.0f}, triangles {:.0f} per frame (median); cached layers {:.0f} per frame "
      "(median), {} hits and {} builds in all\n",
      MedianDrawCalls(), MedianTriangles(), MedianLayerHits(), TotalLayerHits(), TotalLayerBuilds());
  return out;
}

std::vector<std::string> FrameStats::OverlayLines() const {
  std::vector<std::string> lines;
  const Percentiles f = FramePercentiles();
  lines.push_back(fmt::format("frame p50 {:.1f}  p95 {:.1f}  p99 {:.1f}  max {:.1f} ms", f.p50 * 1e3, f.p95 * 1e3,
                              f.p99 * 1e3, f.max * 1e3));
  std::string phases;
  for (int i = 0; i < kPhaseCount; ++i) {
    phases += fmt::format("{}{} {:.1f}", i ? "  " : "", kPhaseNames[static_cast<size_t>(i)],
                          PhasePercentiles(Phase(i)).p50 * 1e3);
  }
  lines.push_back(phases);
  // The lines above cover the whole kept history, but this one shows the newest frame alone, or
  // zeros when there is none.
  const Frame last = frames_.empty() ? Frame{} : frames_.back();
  lines.push_back(fmt::format("draw calls {}  triangles {}  cached layers {} (+{} built)", last.drawCalls,
                              last.triangles, last.layerHits, last.layerBuilds));
  return lines;
}

}  // namespace engine
