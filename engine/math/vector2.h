// 2D vector in world units (or pixels where a name says so).
#pragma once

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

// A plain value type that starts at zero. Angles are in degrees, and positive ones turn
// counter-clockwise with y pointing up.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // There is no check for zero; Normalized is the guarded way to divide by a length.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  // Compares components exactly, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, which is enough for comparing lengths as long as the limit is squared
  // too.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// Unit vector, or zero when the length is below 1e-5 (as game engines do).
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Zero();
  }
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// z of the 3D cross product: positive when b is counter-clockwise from a.
  static constexpr float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // Multiplies component by component and returns a vector, unlike Dot.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // A t outside 0..1 extrapolates: 1.5 lands half the distance beyond b.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.Magnitude();
    // Returning target exactly prevents overshoot. The zero test matters when maxDelta is
    // negative, where the first test fails and the division below would be by zero. From (0, 0)
    // towards (3, 4) with maxDelta 2, the result is (1.2, 1.6).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares means the square root is taken only when the vector has to be shortened.
    if (sq > maxLength * maxLength) return v.Normalized() * maxLength;
    return v;
  }
  /// Unsigned angle between a and b in degrees, 0..180.
  static float Angle(Vector2 a, Vector2 b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    // A zero-length vector has no direction, so the angle is given as 0.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return NaN
    // without the clamp.
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
  }
  /// Signed angle from a to b in degrees, positive counter-clockwise.
  static float SignedAngle(Vector2 a, Vector2 b) {
    float angle = Angle(a, b);
    // Exactly opposite vectors have a cross product of 0 and so give +180, not -180.
    return Cross(a, b) < 0.0f ? -angle : angle;
  }
  // A quarter turn counter-clockwise, keeping the length: (1, 0) becomes (0, 1).
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static Vector2 Reflect(Vector2 direction, Vector2 normal) {
    // The normal must have unit length, or the result is scaled wrongly. (1, -1) against the
    // normal (0, 1) has a dot product of -1 and becomes (1, 1).
    return direction - normal * (2.0f * Dot(direction, normal));
  }
  /// Rotates v counter-clockwise by degrees about the origin.
  static Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // Both components use the original v: (1, 0) turned by 90 degrees gives about (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
  }
};

// Lets the scalar stand on the left, which the member operator cannot do.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
