// Frame time of the running loop: scaled and unscaled delta, time scale, frame count,
// real time since start, fixed step and target frame rate. One process-wide clock
// state, read by everyone. The frame loop (FrameLoop) writes the running times and
// ProjectSettings the fixed step, whose one home this is; the game itself sets only
// the time scale (pause) and the target frame rate.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;  // seconds; the project's settings may change it
  double fixedTime = 0.0;
  int targetFrameRate = 60;
  float maximumDeltaTime = 0.3333333f;
  bool inFixedStep = false;
};

class Time {
 public:
  /// Scaled seconds of the current frame (0 while the time scale is 0).
  static float deltaTime() { return s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  /// Scaled seconds since the loop started.
  static double time() { return s_.time; }
  static double unscaledTime() { return s_.unscaledTime; }
  /// Seconds of the real (or virtual, headless) clock since the loop started.
  static double realtimeSinceStartup() { return s_.realtime; }
  static float timeScale() { return s_.timeScale; }
  static void setTimeScale(float scale) { s_.timeScale = scale < 0.0f ? 0.0f : scale; }
  static int64_t frameCount() { return s_.frameCount; }
  /// Length of one physics step in seconds (scaled time), from the project's
  /// physics.json (ProjectSettings); 0.02 until it is loaded.
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  /// Scaled time at the current fixed step.
  static double fixedTime() { return s_.fixedTime; }
  static int targetFrameRate() { return s_.targetFrameRate; }
  static void setTargetFrameRate(int fps) { s_.targetFrameRate = fps; }
  /// Largest scaled delta a single frame may consume, in seconds.
  static float maximumDeltaTime() { return s_.maximumDeltaTime; }
  static bool inFixedStep() { return s_.inFixedStep; }

  /// Back to a fresh clock (tests, new runs): times, counts, time scale and target
  /// frame rate start over. The fixed step is a project setting and stays.
  static void Reset() {
    const float step = s_.fixedDeltaTime;
    s_ = State{};
    s_.fixedDeltaTime = step;
  }

 private:
  friend class FrameLoop;
  friend class ProjectSettings;
  static void SetFixedDeltaTime(float seconds) { s_.fixedDeltaTime = seconds; }
  using State = TimeState;
  static inline State s_{};
};

}  // namespace engine
