// StrokeReplay: plays a stroke file through the real pointer path (InputSystem and its
// ScriptedPointer, the interface's event system, the line template's
// CurveBarrierGenerator) in the DrawingSandbox on the virtual clock, then lets the
// physics run, and reports what came of it. The same stroke gives bit-identical
// results on every run and in every process: the drawing tests, `bathline stroke`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

class StrokeFile;

class StrokeReplay {
 public:
  struct Options {
    /// Simulated seconds after the stroke's release.
    float seconds = 10.0f;
    int frameRate = 45;
    /// When set, the last frame is drawn headless into this PNG.
    std::string picture;
    int width = 540;
    int height = 960;
  };
  struct Result {
    bool generated = false;                      // CurveBarrierGenerated was published
    std::vector<engine::Vector2> barrierPoints;  // simplified, world units, as drawn
    uint64_t pointsDigest = 0;
    uint64_t poseDigest = 0;  // of the whole scene at the end
    int frames = 0;
  };

  /// Resets the clock and the input, builds a fresh sandbox scene and replays.
  static Result Run(const StrokeFile& stroke, const Options& options);
};
