// What a SpriteRenderer shows: a region of a texture (size in world units from its
// pixels per unit, around a pivot) or a VectorDrawing drawn in local units.
#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/vector_drawing.h"

namespace engine {

class Texture;

struct Sprite {
  std::shared_ptr<Texture> texture;  // null: a vector sprite
  Rect region;                       // texels, (0, 0) at the texture's top-left; empty: the whole texture
  Vector2 pivot{0.5f, 0.5f};         // 0..1 of the region, (0, 0) bottom-left
  float pixelsPerUnit = 100.0f;
  VectorDrawing shape;  // drawn when there is no texture

  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
  static std::shared_ptr<Sprite> FromShape(VectorDrawing shape);
  /// Local bounds in world units (before the transform).
  Rect Bounds() const;
};

}  // namespace engine
