// TiledSpriteColliderHelper from a template: the box collider takes the tiled sprite's
// size with no offset, so the physics world ends where the strip's picture ends; a
// sprite that is not tiled is warned about and its collider left alone.
#include "game/tool/tiled_sprite_collider_helper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/templates/engine_components.h"
#include "engine/templates/templates.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vector2;

class TiledSpriteColliderHelperTest : public game::test::GameFixture {
 protected:
  engine::GameObject* Ledge(const std::string& drawMode) {
    engine::RegisterEngineComponents();
    const std::string text = R"({"name": "Ledge", "components": [
        {"type": "SpriteRenderer", "fields": {"drawMode": ")" +
                             drawMode + R"(", "size": [3.5, 0.5], "sprite": {"shapes": [
            {"type": "roundedRect", "rect": [-0.25, -0.25, 0.5, 0.5], "radius": 0.05, "fill": "#8D6E63"}]}}},
        {"type": "BoxCollider2D", "fields": {"size": [1, 1], "offset": [0.3, 0.2]}},
        {"type": "TiledSpriteColliderHelper"}]})";
    engine::GameObject* go = engine::Templates::InstantiateText(scene, text, "ledge.json");
    EXPECT_NE(go, nullptr) << engine::Templates::LastError();
    return go;
  }
};

TEST_F(TiledSpriteColliderHelperTest, TheBoxTakesTheTiledSizeOrStaysWhenTheSpriteIsNotTiled) {
  struct Case {
    const char* drawMode;
    Vector2 size, offset;
    bool warned;
  };
  const Case cases[] = {{"Tiled", {3.5f, 0.5f}, {0.0f, 0.0f}, false}, {"Simple", {1.0f, 1.0f}, {0.3f, 0.2f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawMode);
    log.Clear();
    engine::GameObject* go = Ledge(c.drawMode);
    ASSERT_NE(go, nullptr);
    loop.RunFrame();
    const auto* box = go->GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(box->size(), c.size);
    EXPECT_EQ(box->offset(), c.offset);
    EXPECT_EQ(log.Has(engine::LogLevel::Warning, "This script is only designed for Sprites with Tiled draw mode."),
              c.warned);
    if (!c.warned) {
      // The strip's ends are the collider's ends.
      EXPECT_EQ(engine::Physics2D::OverlapPoint({1.70f, 0.2f}), box);
      EXPECT_EQ(engine::Physics2D::OverlapPoint({1.80f, 0.0f}), nullptr);
      EXPECT_EQ(engine::Physics2D::OverlapPoint({0.0f, 0.3f}), nullptr);
    }
    scene.DestroyImmediate(go);
  }
}

}  // namespace
