// 2D affine transform [a c tx; b d ty]: the world matrix of a Transform.
#pragma once

#include <cmath>

#include "engine/math/vector2.h"

namespace engine {

// The columns (a, b) and (c, d) are where the x and y axes land, and the defaults form the
// identity.
struct Matrix2D {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static Matrix2D Identity() { return {}; }
  /// Translation * rotation (degrees, counter-clockwise) * scale.
  static Matrix2D TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * Mathf::kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // For 90 degrees and scale (2, 1) this is about a=0, b=2, c=-1, d=0, so (1, 0) maps to (0, 2)
    // before translation.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right operand applies to a point first, so swapping the operands changes the result.
  Matrix2D operator*(const Matrix2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 MultiplyPoint(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets.
  Vector2 MultiplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  Matrix2D Inverse() const {
    float det = Determinant();
    // A collapsed matrix, such as one with a zero scale, gives the identity instead of a division
    // by zero.
    if (std::fabs(det) < 1e-12f) return Identity();
    float inv = 1.0f / det;
    Matrix2D m{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
    // Uses the inverted linear part, so m must be filled in first.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
};

}  // namespace engine
