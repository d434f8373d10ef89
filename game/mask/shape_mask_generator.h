// ShapeMaskGenerator: turns a closed outline of ShapePoints into a mask picture (the
// CPU side of the "Custom/ShapeMask" material recipe): the outline's interior is the
// mask colour at alpha 0, the outside stays opaque white, and a thin rim inside the
// edge is feathered over maskFeather pixels. The outline is given in the same
// coordinates as the bounds the mask covers.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/mask/shape_point.h"

class ShapeMaskGenerator : public engine::Component {
 public:
  static constexpr const char* kShader = "Custom/ShapeMask";

  std::vector<ShapePoint> customShapePoints;
  int textureWidth = 512;
  int textureHeight = 512;
  engine::Color maskColor{1.0f, 1.0f, 1.0f, 1.0f};
  float maskFeather = 5.0f;
  int bezierSegments = 20;

  /// The mask over the rectangle centre ± extents, row-major from y = 0 (the bottom).
  std::vector<engine::Color> GenerateMaskPixels(engine::Vector2 centre, engine::Vector2 extents);
  /// The outline sampled: each corner, then a Bezier corner's curve points.
  std::vector<engine::Vector2> GenerateDiscretePoints() const;
  /// Scan-line fill of the polygon (pixel coordinates) with maskColor.
  void FillPolygon(const std::vector<engine::Vector2>& points, std::vector<engine::Color>& pixels) const;
  /// Feathers the opaque pixels next to the filled interior by their distance to it.
  void FeatherEdges(std::vector<engine::Color>& pixels) const;
  static std::vector<engine::Vector2> RemoveDuplicatePoints(const std::vector<engine::Vector2>& points, float tolerance);

  const std::vector<engine::Color>& maskTexture() const { return _maskTexture; }

 private:
  std::vector<engine::Color> _maskTexture;
};
