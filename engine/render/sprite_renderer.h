// Draws a Sprite (texture region or vector shape) at its Transform, tinted by color
// and mirrored by flipX / flipY. The common renderer of props, characters' parts and
// backgrounds.
#pragma once

#include <memory>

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

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
