/*
 * Builds sprites from a texture or a drawing and measures them; a texture takes precedence over
 * the drawing.
 */
#include "engine/render/sprite.h"

#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  // The size is read before the pointer is moved away below, so texture must not be null.
  s->region = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s->texture = std::move(texture);
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromShape(VectorDrawing shape) {
  auto s = std::make_shared<Sprite>();
  s->shape = std::move(shape);
  return s;
}

Rect Sprite::Bounds() const {
  if (!texture) return shape.Bounds();
  Rect r = region.width > 0 ? region
                            : Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // 200 x 100 texels at 100 per unit with a centred pivot give {-1, -0.5, 2, 1}.
  float w = r.width / pixelsPerUnit, h = r.height / pixelsPerUnit;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

}  // namespace engine
