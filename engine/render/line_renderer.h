// A thick polyline through positions in world space (useWorldSpace) or in the
// Transform's local space: width and colour run from start to end along the line's
// length, numCapVertices rounds the ends, numCornerVertices rounds the corners (0
// gives mitred corners), loop closes it. The drawn barrier and hint lines use it.
// With a textured material the line is a strip painted with the texture (across the
// line: the texture's height; along it: its width), repeated every tileLength world
// units (textureMode Tile) or spanned once (Stretch), tinted by the colours and the
// material's colour; such a strip has square ends and mitred corners.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  Vector3 GetPosition(int index) const { return positions_[static_cast<size_t>(index)]; }
  void SetPosition(int index, Vector3 p) { positions_[static_cast<size_t>(index)] = p; }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int numCapVertices = 0;
  int numCornerVertices = 0;
  /// Null: plain colours. Shared between lines (materials are recipes loaded once).
  std::shared_ptr<Material> material;
  LineTextureMode textureMode = LineTextureMode::Stretch;

  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColor(Color c) { startColor = endColor = c; }

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  void DrawTextured(DrawList& out, std::vector<Vector2> pts, const std::vector<float>& widths,
                    const std::vector<Color>& colors) const;
  std::vector<Vector3> positions_;
};

}  // namespace engine
