// Scalar helpers shared by every layer: clamping, interpolation, angles, rounding.
// Angles at this API are in degrees unless a name says otherwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float kPi = 3.14159265358979323846f;
  static constexpr float kDeg2Rad = kPi / 180.0f;
  static constexpr float kRad2Deg = 180.0f / kPi;
  static constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

  static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  /// Interpolates with t clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
  /// Hermite interpolation between from and to, t clamped to [0, 1].
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
  }
  /// Moves current towards target by at most maxDelta.
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  /// Rounds half to even (banker's rounding), as game engines' Round does.
  static float Round(float v) { return std::nearbyint(v); }
  /// These saturate: a value beyond int's range gives INT_MIN or INT_MAX and NaN gives 0
  /// (a plain cast of such a float is undefined behaviour), so a wild size or radius
  /// from a file cannot crash the arithmetic that follows.
  static int RoundToInt(float v) { return SaturatingInt(std::nearbyint(v)); }
  static int FloorToInt(float v) { return SaturatingInt(std::floor(v)); }
  static int CeilToInt(float v) { return SaturatingInt(std::ceil(v)); }
  /// A whole float as an int, saturating as above.
  static int SaturatingInt(float whole) {
    if (!(whole == whole)) return 0;
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
  }
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
  }
  /// Wraps an angle in degrees into (-180, 180].
  static float WrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
  }
  /// Shortest difference from current to target in degrees.
  static float DeltaAngle(float current, float target) { return WrapAngle(target - current); }
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
};

}  // namespace engine
