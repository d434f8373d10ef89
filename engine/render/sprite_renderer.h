// Draws a Sprite (texture region or vector shape) at its Transform, tinted by color
// and mirrored by flipX / flipY. The common renderer of props, characters' parts and
// backgrounds. A material (SetMaterial) is painted once by its ShaderLibrary shader,
// with the sprite's texture as "_MainTex" unless the material sets one, and that
// picture is drawn over the sprite's bounds in place of the sprite.
//
// In the Tiled draw mode the sprite repeats over a rectangle of `size` world units
// (placed around the sprite's pivot) instead of being drawn once: a wall or a ledge of
// any length from one brick. The tiles are laid out from the rectangle's centre, so a
// size that is not a whole number of tiles cuts the outer tiles equally on both
// sides. Each tile of a vector sprite is the art atlas's one cached picture of it,
// drawn as a quad cut to the rectangle, so a long upright strip costs a few textured
// quads a frame; without an atlas, and for a turned strip (whose turned quads would
// show seams), the tiles' triangles are clipped instead. Tiles wholly outside the
// camera's view are left out, so a backdrop much larger than any window costs only
// what shows.
#pragma once

#include <memory>

#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlipX(bool v) { flipX_ = v; }
  void SetFlipY(bool v) { flipY_ = v; }
  SpriteDrawMode drawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
  /// The tiled rectangle in local units (Tiled mode only); negative parts count as 0.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) { size_ = size; }
  /// At most this many tiles are drawn; a larger grid is left out with one warning.
  static constexpr int kMaxTiles = 4096;

  const std::shared_ptr<Material>& material() const { return material_; }
  /// Paints material now (again after its properties change); null draws the sprite.
  void SetMaterial(std::shared_ptr<Material> material);
  /// The material's picture as drawn; null without a material or when it painted nothing.
  const std::shared_ptr<Texture2D>& painted() const { return painted_; }

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  /// view: the camera's visible world rectangle; tiles wholly outside it are left out.
  void DrawTiled(DrawList& out, const Matrix2D& m, const Rect& view);
  /// One tile: the sprite's bounds placed at tileMin, cut to clip (local units).
  void DrawTile(DrawList& out, const Matrix2D& m, Vector2 tileMin, const Rect& clip);

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture2D> painted_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vector2 size_{1.0f, 1.0f};
  bool tooManyTilesLogged_ = false;
};

}  // namespace engine
