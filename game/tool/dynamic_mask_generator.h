// DynamicMaskGenerator: cuts its object's picture to an outline as a triangle fan
// around the outline's average point, drawn by the object's mesh renderer with the
// source picture (texture coordinates: position + (0.5, 0.5), so a unit-sized outline
// around the origin spans the picture once).
#pragma once

#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "game/tool/shape_point.h"

class DynamicMaskGenerator : public engine::Component {
 public:
  std::shared_ptr<engine::Texture2D> sourceTexture;
  std::vector<ShapePoint> customShapePoints;
  int bezierSegments = 20;  // kept for templates; the fan uses the corners only

  void Start() override { CreateCutMesh(); }
  /// Builds the fan on the mesh renderer; nothing with fewer than three points.
  void CreateCutMesh();
};
