// Draws a Mesh: local vertices with optional UVs and colours, triangles as index
// triples, an optional texture, tinted by color. For generated shapes (the liquid
// surface, level pictures) that change every frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture;

struct Mesh {
  std::vector<Vector2> vertices;  // local units
  std::vector<Vector2> uv;        // empty, or one per vertex
  std::vector<Color> colors;      // empty (white), or one per vertex
  std::vector<int> triangles;     // three indices per triangle
  void Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
  }
};

class MeshRenderer : public Renderer {
 public:
  Mesh& mesh() { return mesh_; }
  const Mesh& mesh() const { return mesh_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  BlendMode blend = BlendMode::Alpha;

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  /// Whether the mesh is one textured quad of one colour, drawable as a quad batch.
  bool IsPictureQuad() const;
  Mesh mesh_;
  std::shared_ptr<Texture> texture_;
  Color color_ = Color::White();
};

}  // namespace engine
