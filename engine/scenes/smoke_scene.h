// A windowless scene that exercises the core (objects, components, routines, the
// fixed-step loop, deferred destroy) for a number of frames and reports a hash of
// the final poses. `bathline smoke` and the start-up check run it; two runs with
// the same seed give the same hash.
#pragma once

#include <cstdint>

namespace engine {

class FrameStats;

struct SmokeResult {
  int frames = 0;
  int liveObjects = 0;
  int spawned = 0;
  uint64_t poseHash = 0;
};

/// stats (optional) times every frame.
SmokeResult RunSmokeScene(int frames, uint32_t seed, FrameStats* stats = nullptr);

}  // namespace engine
