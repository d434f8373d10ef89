/*
 * Copies a tiled sprite's size to the box collider on the same object, once at the start and again
 * on request.
 */
#include "game/tool/tiled_sprite_collider_helper.h"

#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

void TiledSpriteColliderHelper::Start() { UpdateColliderSize(); }

void TiledSpriteColliderHelper::UpdateColliderSize() {
  // Found components are kept for later calls, and a missing one is looked up again each time, so
  // it may be added after the first frame.
  if (!_spriteRenderer) _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (!_boxCollider) _boxCollider = GetComponent<engine::BoxCollider2D>();
  engine::SpriteRenderer* sprite = _spriteRenderer.Get();
  engine::BoxCollider2D* box = _boxCollider.Get();
  if (!sprite || !box) {
    engine::Log::Warning("TiledSpriteColliderHelper on {} needs a SpriteRenderer and a BoxCollider2D",
                         gameObject().name());
    return;
  }
  if (sprite->drawMode() != engine::SpriteDrawMode::Tiled) {
    engine::Log::Warning("This script is only designed for Sprites with Tiled draw mode.");
    return;
  }
  // Size and offset are set together, so an earlier offset cannot shift the box.
  box->SetSize(sprite->size());
  box->SetOffset({0.0f, 0.0f});
}
