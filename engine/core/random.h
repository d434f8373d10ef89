// Seeded pseudo-random numbers with a game engine's range rules: integer ranges
// exclude the top, float ranges include it. The static functions use one
// process-wide generator, seeded by InitState (the --seed option).
#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = 0x2545F491u) { Seed(seed); }

  void Seed(uint32_t seed);
  /// Uniform integer in [minInclusive, maxExclusive); returns min when max <= min.
  int NextInt(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  float NextFloat(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  float NextValue();
  uint32_t NextBits();

  static void InitState(uint32_t seed) { Global().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return Global().NextInt(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Global().NextFloat(minInclusive, maxInclusive); }
  static float value() { return Global().NextValue(); }
  /// A point inside the unit circle.
  static Vector2 insideUnitCircle();
  static Random& Global();

 private:
  uint32_t state_[4] = {};
};

/// Perlin noise in 0..1 (stb_perlin underneath), as a game engine's PerlinNoise.
struct Perlin {
  static float Noise(float x, float y);
};

}  // namespace engine
