// Draws a Sprite (texture region or vector shape) at its Transform, tinted by color
// and mirrored by flipX / flipY. The common renderer of props, characters' parts and
// backgrounds. A material (SetMaterial) is painted once by its ShaderLibrary shader,
// with the sprite's texture as "_MainTex" unless the material sets one, and that
// picture is drawn over the sprite's bounds in place of the sprite.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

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

  const std::shared_ptr<Material>& material() const { return material_; }
  /// Paints material now (again after its properties change); null draws the sprite.
  void SetMaterial(std::shared_ptr<Material> material);
  /// The material's picture as drawn; null without a material or when it painted nothing.
  const std::shared_ptr<Texture2D>& painted() const { return painted_; }

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture2D> painted_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
