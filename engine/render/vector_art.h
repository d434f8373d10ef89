// The vector art kit: filled and outlined circles, ellipses, rounded rectangles and
// polygons (convex, or simple concave by ear clipping), thick polylines with round
// joins and caps, linear and radial gradients, and soft shadows and glows. Every
// function appends triangles to a DrawList, taking shape coordinates through a
// Matrix2D (local to the list's space, usually a Transform's localToWorldMatrix).
//
// Edges are feathered over about one target pixel (DrawList::pixelSize) so shapes
// look smooth without multisampling, and circle segment counts follow the size on
// screen. A polyline is one continuous strip where it bends gently, so a translucent
// line or trail blends once along its length; only its sharp corners (round or
// bevel joins on the outer side) overlap the segments a little. Called from
// renderers' Draw and the showcase.
#pragma once

#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/draw_list.h"

namespace engine {

/// How a fill is coloured, in the shape's local coordinates.
struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color color0 = Color::White();  // solid colour; gradient start / centre
  Color color1 = Color::White();  // gradient end / rim
  Vector2 point0;                 // linear: start; radial: centre
  Vector2 point1;                 // linear: end; radial: (radius x, radius y)

  Paint() = default;
  Paint(Color c) : color0(c), color1(c) {}  // NOLINT: a colour is the common paint
  static Paint Solid(Color c) { return Paint(c); }
  /// color0 at from, color1 at to, clamped beyond.
  static Paint Linear(Vector2 from, Vector2 to, Color color0, Color color1);
  /// color0 at centre to color1 at radius (elliptical with Vector2 radii).
  static Paint Radial(Vector2 centre, float radius, Color inner, Color outer);
  static Paint Radial(Vector2 centre, Vector2 radii, Color inner, Color outer);
  Color At(Vector2 local) const;
  Paint Tinted(Color tint) const;
};

enum class LineCap { Butt, Square, Round };
enum class LineJoin { Bevel, Miter, Round };

struct StrokeStyle {
  float width = 0.1f;  // in local units (scaled by the matrix)
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  /// Segments per round join or cap; 0 picks them from the size on screen.
  int roundSegments = 0;
};

class VectorArt {
 public:
  static void FillCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, const Paint& paint);
  static void StrokeCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, float width, Color color);
  /// radii along the ellipse's axes, turned by degrees counter-clockwise.
  static void FillEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, const Paint& paint,
                          float degrees = 0.0f);
  static void StrokeEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, float width, Color color,
                            float degrees = 0.0f);
  /// Corner radius clamped to half the shorter side; 0 gives square corners.
  static void FillRoundedRect(DrawList& out, const Matrix2D& m, Rect rect, float radius, const Paint& paint);
  static void StrokeRoundedRect(DrawList& out, const Matrix2D& m, Rect rect, float radius, float width, Color color);
  /// Any simple polygon in either winding: a fan when convex, else ear clipping.
  static void FillPolygon(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const Paint& paint);
  static void StrokePolygon(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, float width,
                            Color color);
  /// A thick open polyline (closed when closed is set) of one colour.
  static void Polyline(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const StrokeStyle& style,
                       Color color, bool closed = false);
  /// A polyline with a colour and a width factor per point (line and trail renderers);
  /// widths may be empty (all 1) and scale style.width.
  static void Polyline(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const StrokeStyle& style,
                       std::span<const Color> colors, std::span<const float> widths, bool closed = false);
  /// A blurred rounded rectangle: full colour inside rect shrunk by blur / 2, fading
  /// to nothing at rect grown by blur / 2.
  static void SoftShadow(DrawList& out, const Matrix2D& m, Rect rect, float radius, float blur, Color color);
  /// A blurred disc (glows, contact shadows), same fading as SoftShadow.
  static void SoftCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, float blur, Color color);
  static void SoftEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, float blur, Color color);

  /// Triangle indices (three per triangle) covering a simple polygon by ear clipping;
  /// empty when fewer than three points or degenerate.
  static std::vector<int> Triangulate(std::span<const Vector2> points);
  static bool IsConvex(std::span<const Vector2> points);
  /// Outline points of shapes, counter-clockwise, in local units. segments 0 picks a
  /// count for the given pixel size (local units per pixel).
  static std::vector<Vector2> EllipsePoints(Vector2 centre, Vector2 radii, float degrees, int segments);
  static std::vector<Vector2> RoundedRectPoints(Rect rect, float radius, int segmentsPerCorner);
  static int SegmentsFor(float radiusPixels);
};

}  // namespace engine
