// Drives one Scene frame by frame, in this order:
//   input (systems' OnFrameBegin) -> asset completions -> polls (HTTP, messages)
//   -> fixed steps by accumulator (Start, FixedUpdate, physics step with contact
//      callbacks, fixed-step routines) -> Start -> Update -> update routines
//   -> OnAfterUpdate -> LateUpdate -> OnLateFrame (tweens) -> OnRender -> OnPresent
//   -> end-of-frame routines -> deferred destroys.
// With a FrameStats attached, every frame's phases are timed into it.
// A virtual clock advances exactly one target frame per loop (headless runs repeat
// exactly); the real clock measures frames and paces them to the target rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class FrameStats;
class Scene;

class FrameLoop {
 public:
  enum class ClockMode { Virtual, Real };
  /// Never more physics steps than this in one frame; the rest of a long frame is dropped.
  static constexpr int kMaxFixedStepsPerFrame = 8;

  explicit FrameLoop(Scene& scene, ClockMode mode = ClockMode::Virtual);

  void RunFrame();
  void RunFrames(int count);
  /// Frames until keepRunning() answers false; the real clock paces them.
  void RunWhile(const std::function<bool()>& keepRunning);
  /// Runs frames until the predicate holds or maxFrames passed; true when it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  ClockMode clockMode() const { return mode_; }
  /// Fixed steps taken in the last frame.
  int lastFixedSteps() const { return lastFixedSteps_; }
  Scene& scene() const { return *scene_; }
  /// Times every following frame into stats (not owned; null stops).
  void SetStats(FrameStats* stats) { stats_ = stats; }
  FrameStats* stats() const { return stats_; }

 private:
  float NextUnscaledDelta();
  void PaceToTarget();

  Scene* scene_;
  ClockMode mode_;
  FrameStats* stats_ = nullptr;
  double accumulator_ = 0.0;
  int lastFixedSteps_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastFrame_;
  std::chrono::steady_clock::time_point nextFrameDue_;
  bool firstFrame_ = true;
};

}  // namespace engine
