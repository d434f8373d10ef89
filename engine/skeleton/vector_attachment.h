// The picture a skeleton slot shows: a small list of vector shapes (circles, ellipses,
// rounded rectangles, polygons, polylines) in the slot bone's local space, each with a
// fill (flat, or a two-colour linear/radial gradient) and an optional outline. Built by
// SkeletonJson from a skin entry, drawn by SkeletonDrawer; immutable once loaded.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace engine {

struct VectorShape {
  enum class Kind { Circle, Ellipse, RoundedRect, Polygon, Polyline };
  enum class Gradient { None, Linear, Radial };

  Kind kind = Kind::Circle;
  /// Centre of circles, ellipses and rounded rectangles (bone units).
  Vector2 center{};
  /// Circle: x is the radius. Ellipse: the two radii. Rounded rect: width and height.
  Vector2 size{0.1f, 0.1f};
  /// Rotation of ellipses and rounded rectangles about their centre, degrees.
  float rotation = 0.0f;
  /// Rounded rectangles: corner radius (clamped to half the shorter side).
  float cornerRadius = 0.0f;
  /// Polygons (convex or simple, counter-clockwise or not) and polylines, bone units.
  std::vector<Vector2> points;
  /// Polylines: stroke width in units, closed ring or open with round caps.
  float lineWidth = 0.04f;
  bool closed = false;

  Color fill = Color::White();
  /// Gradient: `fill` at the start, `fill2` at the end. Linear runs from gradientFrom to
  /// gradientTo (bone units); radial from the centre (or gradientFrom) out to the edge.
  Gradient gradient = Gradient::None;
  Color fill2 = Color::White();
  Vector2 gradientFrom{};
  Vector2 gradientTo{};

  /// Outline drawn under the fill, widening the shape by outlineWidth (units); 0 = none.
  Color outline{0.353f, 0.243f, 0.212f, 1.0f};  // #5A3E36
  float outlineWidth = 0.0f;
};

class VectorAttachment {
 public:
  std::string name;
  std::vector<VectorShape> shapes;
  /// Identity for the art atlas; SkeletonData::Add gives each attachment its own.
  uint64_t artId = 0;
};

}  // namespace engine
