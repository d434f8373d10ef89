// Axis-aligned rectangle given by its lower-left corner and size.
#pragma once

#include <algorithm>

#include "engine/math/vector2.h"

namespace engine {

// The tests below expect width and height not to be negative; nothing here enforces it.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  // The corners are not sorted, so swapped ones give a negative size.
  static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Size() const { return {width, height}; }
  // All four edges are inclusive, so a point on a shared edge lies in both neighbours.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Rectangles that merely touch count as overlapping.
  constexpr bool Overlaps(const Rect& o) const {
    return o.x <= x + width && o.x + o.width >= x && o.y <= y + height && o.y + o.height >= y;
  }
  /// Grows the rectangle to include p.
  void Encapsulate(Vector2 p) {
    // A default Rect already holds the origin: adding (5, 5) gives a 5 by 5 rectangle from (0, 0).
    // To bound a set of points, start from the first one with zero size.
    float minX = std::min(x, p.x), minY = std::min(y, p.y);
    float maxX = std::max(x + width, p.x), maxY = std::max(y + height, p.y);
    *this = {minX, minY, maxX - minX, maxY - minY};
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
