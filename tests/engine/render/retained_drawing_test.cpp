#include <gtest/gtest.h>

#include "engine/render/art_atlas.h"
#include "engine/render/disc_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/vector_art.h"
#include "engine/render/vector_drawing.h"
#include "engine/scene/transform.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

// Frames drawn onto a headless back buffer, as the window draws them, so the
// render system's retained layers and art atlas are in play.
class RetainedDrawingTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    rs().UseHeadlessDevice(100, 100);
  }
  RenderSystem& rs() { return RenderSystem::Of(scene); }
  Image Frame() {
    rs().OnRender();
    Image img;
    EXPECT_TRUE(rs().device()->ReadPixels(img));
    return img;
  }
  static int MaxDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
  }
  /// Pixels with a channel more than steps apart.
  static int PixelsApart(const Image& a, const Image& b, int steps) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += ColorDistance(a.GetPixel(x, y), b.GetPixel(x, y)) > steps ? 1 : 0;
    return n;
  }
};

TEST_F(RetainedDrawingTest, StillDrawingIsBlittedFromLayersThatFollowEveryChange) {
  // A wall of feathered shapes, a moving disc over it and a steady card over that:
  // the wall becomes the opaque base layer, the card a layer of its own.
  Color cardColor = Color::Hex(0xFFB23F);
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    for (int i = 0; i < 5; ++i)
      VectorArt::FillCircle(out, m, {-4.0f + 2.0f * static_cast<float>(i), 3.0f}, 0.9f, Color::Hex(0x4FA9F7));
  });
  float discX = -3.0f;
  AddDrawer([&discX](DrawList& out, const Matrix2D& m) {
    VectorArt::FillCircle(out, m, {discX, 0.0f}, 0.8f, Color::Hex(0xF25F5C));
  })->SetSortingOrder(1);
  AddDrawer([&cardColor](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-2.0f, -3.5f, 4.0f, 2.0f}, 0.4f, cardColor);
  })->SetSortingOrder(2);

  for (int frame = 0; frame < LayerCache::kSteadyFrames; ++frame) {
    discX += 0.5f;
    Frame();
    EXPECT_EQ(rs().lastLayerHits(), 0) << "nothing has held still long enough yet";
  }
  // The wall first and the card a frame later: one layer is made per frame.
  discX += 0.5f;
  Frame();
  EXPECT_EQ(rs().lastLayerBuilds(), 1) << "the wall";
  EXPECT_EQ(rs().lastLayerHits(), 0);
  discX += 0.5f;
  Frame();
  EXPECT_EQ(rs().lastLayerBuilds(), 1) << "the card";
  EXPECT_EQ(rs().lastLayerHits(), 1);
  discX += 0.5f;
  Image cached = Frame();
  EXPECT_EQ(rs().lastLayerHits(), 2);
  EXPECT_EQ(rs().lastLayerBuilds(), 0);

  rs().layers().SetEnabled(false);
  Image direct = Frame();
  EXPECT_LE(MaxDifference(cached, direct), 2) << "a layer looks like what it replaces";
  rs().layers().SetEnabled(true);

  // A change shows at once and the run is drawn directly until it holds again.
  cardColor = Color::Hex(0x5CCB5F);
  for (int frame = 0; frame < LayerCache::kSteadyFrames + 2; ++frame) {
    discX += 0.5f;
    Frame();
  }
  discX += 0.5f;
  Color centre = Frame().GetPixel(50, 75);
  EXPECT_LE(ColorDistance(centre, cardColor), 2);
  EXPECT_EQ(rs().lastLayerHits(), 2);
  EXPECT_LE(rs().layers().layerCount(), 2) << "the old card's layer is gone";
}

TEST_F(RetainedDrawingTest, VectorSpritesBecomeOneQuadRasterisedOncePerScale) {
  VectorDrawing badge;
  badge.Circle({0, 0}, 1.0f, Paint::Radial({-0.3f, 0.3f}, 1.2f, Color::Hex(0x9BE27D), Color::Hex(0x3F9E43)), 0.08f);
  GameObject* go = scene.CreateGameObject("badge");
  auto* sprite = go->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::FromShape(badge));

  rs().layers().SetEnabled(false);
  rs().SetArtAtlasEnabled(false);
  Image vectors = Frame();
  rs().SetArtAtlasEnabled(true);
  Image quad = Frame();
  EXPECT_EQ(rs().lastTriangles(), 2);
  ASSERT_NE(rs().art(), nullptr);
  EXPECT_EQ(rs().art()->rasterised(), 1);
  // The same picture, but for the rim, which may sit up to half a pixel aside (the
  // quad is placed on whole pixels): a thin ring, not a patch. Inside, the gradient
  // (about 3 steps a pixel) may show that half pixel too.
  EXPECT_LE(ColorDistance(vectors.GetPixel(50, 50), quad.GetPixel(50, 50)), 4);
  EXPECT_EQ(ColorDistance(vectors.GetPixel(5, 5), quad.GetPixel(5, 5)), 0);
  EXPECT_LE(PixelsApart(vectors, quad, 16), 2 * 3 * 20) << "at most a pixel-wide ring round the 20-pixel radius";

  // Turned and tinted instances reuse the picture; a much larger scale makes a new one.
  go->transform().SetRotation(30.0f);
  sprite->SetColor(Color(1, 1, 1, 0.5f));
  Frame();
  EXPECT_EQ(rs().art()->rasterised(), 1);
  go->transform().SetLocalScale({2, 2, 1});
  Frame();
  EXPECT_EQ(rs().art()->rasterised(), 2);
}

TEST_F(RetainedDrawingTest, DropsAreOneQuadEachOfOnePicture) {
  auto* drops = scene.CreateGameObject("drops")->AddComponent<DiscRenderer>();
  for (int i = 0; i < 50; ++i)
    drops->discs.push_back({{-4.0f + 0.16f * static_cast<float>(i), 0.0f}, 0.15f, Color::Hex(0x3FB8F5)});
  Image img = Frame();
  EXPECT_EQ(rs().lastTriangles(), 100);
  EXPECT_EQ(rs().art()->rasterised(), 1);
  // Soft discs: solid at a centre, nothing half way between two rows.
  const Color centre = img.GetPixel(10, 50);
  EXPECT_LE(ColorDistance(centre, Color::Hex(0x3FB8F5)), 8);
  EXPECT_EQ(ColorDistance(img.GetPixel(10, 30), Color::Black()), 0);
}

}  // namespace
}  // namespace engine::testing
