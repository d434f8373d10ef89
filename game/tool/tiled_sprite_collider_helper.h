// TiledSpriteColliderHelper: keeps a box collider the size of the tiled sprite beside
// it, so that a ledge or wall drawn as a tiled strip of any length collides exactly
// where it shows. Runs on the first frame; a level script or test that resizes the
// sprite afterwards calls UpdateColliderSize again. Only Tiled sprites are meant:
// on any other it warns and leaves the collider as it is.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace engine

class TiledSpriteColliderHelper : public engine::Component {
 public:
  void Start() override;
  /// Collider size = the sprite's tiled size, offset zero.
  void UpdateColliderSize();

  engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.Get(); }
  engine::BoxCollider2D* boxCollider() const { return _boxCollider.Get(); }

 private:
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  engine::Ref<engine::BoxCollider2D> _boxCollider;
};
