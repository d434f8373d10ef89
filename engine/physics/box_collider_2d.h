// An oriented box, centred on the offset. Size follows the world scale per axis.
#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  /// Width and height in local units; default 1 x 1.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) {
    size_ = size;
    Rebuild();
  }

 protected:
  void BuildShapes(ShapeBuilder& builder) const override {
    const float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
    builder.AddPolygon({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}});
  }

 private:
  Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
