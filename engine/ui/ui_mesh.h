// UIMesh: the triangles a widget produces, in the widget's local rectangle space
// (canvas units, origin at the pivot), before the canvas maps them to screen pixels.
// Also the clipping both fill amounts and rect masks use: every triangle is cut
// against convex regions (intersections of half-planes), interpolating colour and
// texture coordinates at the cuts.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/render/draw_list.h"

namespace engine {

/// The half-plane dot(normal, p) >= offset.
struct HalfPlane {
  Vector2 normal;
  float offset = 0.0f;
  bool Inside(Vector2 p) const { return Vector2::Dot(normal, p) >= offset; }
};

/// A convex region: every half-plane must hold.
using ConvexRegion = std::vector<HalfPlane>;

struct UIMesh : TriangleList {
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  /// Sum of the triangles' areas (tests, diagnostics).
  float Area() const;
  /// Bounding box of the vertices actually used by triangles; empty Rect when none.
  Rect Bounds() const;

  /// Keeps only the parts of triangles inside the union of regions (regions must not
  /// overlap, or the overlap is drawn twice).
  void ClipToRegions(const std::vector<ConvexRegion>& regions);
  /// Keeps only the parts inside rect.
  void ClipToRect(const Rect& rect);
  /// Moves every vertex through m.
  void Transform(const Matrix2D& m);
  /// Multiplies every vertex colour.
  void Tint(Color c);
  /// Appends this mesh's triangles to batch.
  void AppendTo(DrawBatch& batch) const;
};

}  // namespace engine
