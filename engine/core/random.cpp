/*
 * Produces repeatable pseudo-random numbers from a seeded state, and smooth 2D noise that needs
 * none. Integers, floats and circle points all draw from NextBits, so adding or reordering draws
 * changes the later results for a seed. Circle points use the shared global generator.
 */
#include "engine/core/random.h"

#include <stb/stb_perlin.h>

#include <cmath>

namespace engine {

namespace {
uint32_t SplitMix(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint32_t seed) {
  // SplitMix advances seed on each pass and maps distinct inputs to distinct outputs, so the words
  // differ and cannot all be zero, a state the generator would never leave.
  for (uint32_t& s : state_) s = SplitMix(seed);
}

// xoshiro128**: small, fast and the same on every platform.
uint32_t Random::NextBits() {
  uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
  uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

int Random::NextInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Scales 32 bits to the span without a modulo: for 1 to 7 the span is 6, and bits 0x80000000
  // give 3, so the result is 4.
  return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextBits()) * span) >> 32));
}

float Random::NextValue() {
  // 24 bits over [0, 2^24 - 1] so that 1 itself can occur.
  return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::NextFloat(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * NextValue();
}

Random& Random::Global() {
  static Random global;
  return global;
}

Vector2 Random::insideUnitCircle() {
  Random& r = Global();
  float angle = r.NextFloat(0.0f, 2.0f * Mathf::kPi);
  // The square root spreads points evenly by area: a quarter of the draws fall within radius 0.5,
  // which holds a quarter of the circle.
  float radius = std::sqrt(r.NextValue());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

float Perlin::Noise(float x, float y) {
  // stb_perlin gives roughly -1..1; map into 0..1 and clamp the rare overshoot.
  float n = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
  return Mathf::Clamp01(n * 0.5f + 0.5f);
}

}  // namespace engine
