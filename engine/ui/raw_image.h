// RawImage: a widget showing a texture stretched over its rectangle (the picture of
// a finished level, downloaded policy pages, generated icons), tinted by colour.
// Without a texture it draws a plain rectangle in its colour.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  /// The part of the texture shown, fractions with (0, 0) at the texture's top-left.
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  std::shared_ptr<Texture> mainTexture() const override { return texture_; }
  void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const override;

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
