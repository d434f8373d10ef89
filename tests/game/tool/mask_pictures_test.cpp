// Pictures of a shape-masked sprite and of spaced interface text, rendered headless:
// the cut-out shows the background, the rest of the sprite keeps its colour, and the
// spaced word spans wider than the same word unspaced. With BATHLINE_PICTURES=<folder>
// set the picture is also written there to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scenes/interface_scene.h"
#include "engine/scenes/scene_kit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "game/tool/shape_mask_generator.h"
#include "game/tool/simple_text_spacing.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using engine::Color;

bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.04f && std::fabs(a.g - b.g) < 0.04f && std::fabs(a.b - b.b) < 0.04f;
}

struct MaskPictureTest : GameFixture {
  MaskPictureTest() {
    engine::RegisterUiComponents();
    engine::Canvas* canvas = engine::InterfaceScene::Build(scene);
    engine::GameObject* rig = scene.CreateGameObject("Main Camera");
    rig->transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = rig->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5.0f);
    camera->SetBackgroundColor(kBackground);

    engine::GameObject* tile = scene.CreateGameObject("Tile");
    auto picture = std::make_shared<engine::Texture2D>(256, 256);
    picture->Fill(kTile);
    tile->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromTexture(picture, 50.0f));
    mask = tile->AddComponent<ShapeMaskGenerator>();
    mask->sourceTexture = picture;
    mask->textureWidth = mask->textureHeight = 256;
    // A rounded notch: straight sides and a Bézier top.
    mask->customShapePoints = {{{-1.2f, -1.2f}, {}, PointType::Straight},
                               {{1.2f, -1.2f}, {}, PointType::Straight},
                               {{1.2f, 0.6f}, {0.0f, 2.4f}, PointType::Bezier},
                               {{-1.2f, 0.6f}, {}, PointType::Straight}};

    for (int i = 0; i < 2; ++i) {
      engine::GameObject* label = engine::SceneKit::AddWidget(scene, i ? "Spaced" : "Plain", &canvas->transform(),
                                                              {0.0f, i ? -700.0f : 700.0f}, {1000.0f, 160.0f});
      auto* text = label->AddComponent<engine::Text>();
      text->SetText("LEVEL 12");
      text->fontSize = 90.0f;
      text->wrap = false;
      if (i) label->AddComponent<SimpleTextSpacing>()->spacing = 18.0f;
    }
    engine::RenderSystem::Of(scene).UseHeadlessDevice(540, 960);
    loop.RunFrame();
  }
  /// Leftmost and rightmost columns with text ink in rows [y0, y1).
  static std::pair<int, int> InkSpan(const engine::Image& img, int y0, int y1) {
    int lo = img.width, hi = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width; ++x)
        if (!Near(img.GetPixel(x, y), kBackground)) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
  }

  static constexpr Color kBackground{0.75f, 0.9f, 0.95f, 1.0f};
  static constexpr Color kTile{0.55f, 0.35f, 0.25f, 1.0f};
  engine::Camera* camera = nullptr;
  ShapeMaskGenerator* mask = nullptr;
};

TEST_F(MaskPictureTest, CutOutShowsTheBackgroundAndSpacedTextRunsWider) {
  engine::Image img;
  ASSERT_TRUE(engine::RenderSystem::Of(scene).RenderToImage(img));
  if (const char* dir = std::getenv("BATHLINE_PICTURES"))
    img.WritePng(std::string(dir) + "/shape_mask_and_spacing.png");
  // 96 px per world unit around the centre (270, 480); the tile spans ±2.56 units.
  EXPECT_TRUE(Near(img.GetPixel(270, 480), kBackground));        // inside the notch
  EXPECT_TRUE(Near(img.GetPixel(270, 480 - 130), kBackground));  // under the Bézier top
  EXPECT_TRUE(Near(img.GetPixel(270 + 200, 480), kTile));        // right of the notch
  EXPECT_TRUE(Near(img.GetPixel(270, 480 + 200), kTile));        // below it
  const auto plain = InkSpan(img, 60, 200), spaced = InkSpan(img, 760, 900);
  ASSERT_GE(plain.second, plain.first);
  ASSERT_GE(spaced.second, spaced.first);
  // The last glyph moves (glyphs - 1) x 18 design units, at half a pixel each.
  const size_t glyphs = scene.Find("Canvas/Spaced")->GetComponent<engine::Text>()->LayoutFor(0.5f).quads.size();
  ASSERT_GE(glyphs, 7u);
  EXPECT_NEAR((spaced.second - spaced.first) - (plain.second - plain.first), 9.0 * static_cast<double>(glyphs - 1),
              3.0);
}

}  // namespace
}  // namespace game::test
