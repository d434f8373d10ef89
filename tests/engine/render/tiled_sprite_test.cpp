// A sprite in the Tiled draw mode repeats its drawing over its size from the centre
// out and cuts the outer tiles at the rectangle's edge: alike for vector art through
// the art atlas (one cached picture, a quad a tile), vector art drawn as clipped
// triangles, and a texture region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/art_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/vector_art.h"
#include "engine/render/vector_drawing.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using TiledSpriteTest = RenderFixture;

// One 1 x 1 u tile: red on its left half, blue on its right.
std::shared_ptr<Sprite> VectorTile() {
  VectorDrawing d;
  d.Polygon({{-0.5f, -0.5f}, {0.0f, -0.5f}, {0.0f, 0.5f}, {-0.5f, 0.5f}}, Paint(Color::Red()));
  d.Polygon({{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}}, Paint(Color::Blue()));
  return Sprite::FromShape(std::move(d));
}

std::shared_ptr<Sprite> TextureTile() {
  // Enough texels that a cut falls on a whole texel (the software renderer copies
  // whole texels of a quad).
  auto tex = std::make_shared<Texture2D>(20, 20);
  tex->SetSmooth(false);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, x < 10 ? Color::Red() : Color::Blue());
  return Sprite::FromTexture(tex, 20.0f);
}

TEST_F(TiledSpriteTest, RepeatsOverItsSizeFromTheCentreAndCutsTheEnds) {
  struct Case {
    const char* name;
    std::shared_ptr<Sprite> sprite;
    bool atlas;
  };
  const Case cases[] = {{"vector art through the atlas", VectorTile(), true},
                        {"vector art as clipped triangles", VectorTile(), false},
                        {"a texture region", TextureTile(), true}};
  // 3.5 u wide: four tiles from x = -2 to 2, cut to [-1.75, 1.75]. 10 px per unit,
  // x = 0 at pixel 50; each probe is a pixel's centre well inside one colour.
  struct Probe {
    float x, y;
    Color expected;
  };
  const Probe probes[] = {
      {-1.65f, 0.0f, Color::Red()},  // the first tile's red half, cut at -1.75
      {-1.35f, 0.0f, Color::Blue()},  {-0.75f, 0.0f, Color::Red()},   {-0.25f, 0.0f, Color::Blue()},
      {0.25f, 0.0f, Color::Red()},    {0.75f, 0.0f, Color::Blue()},   {1.65f, 0.0f, Color::Blue()},
      {-1.85f, 0.0f, Color::Black()},                                  // beyond the cut ends nothing shows
      {1.85f, 0.0f, Color::Black()},  {0.25f, 0.65f, Color::Black()},  // above the 1 u height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene local;
    auto* cam = local.CreateGameObject("Main Camera")->AddComponent<Camera>();
    cam->gameObject().SetTag("MainCamera");
    cam->SetOrthographicSize(5.0f);
    cam->SetBackgroundColor(Color::Black());
    auto* sr = local.CreateGameObject("strip")->AddComponent<SpriteRenderer>();
    sr->SetSprite(c.sprite);
    sr->SetDrawMode(SpriteDrawMode::Tiled);
    sr->SetSize({3.5f, 1.0f});
    RenderSystem& rs = RenderSystem::Of(local);
    rs.SetArtAtlasEnabled(c.atlas);
    Image img;
    ASSERT_TRUE(rs.RenderCameraToImage(*cam, 100, 100, img));
    for (const Probe& p : probes) {
      const Color got = img.GetPixel(static_cast<int>(50.0f + p.x * 10.0f), static_cast<int>(50.0f - p.y * 10.0f));
      EXPECT_LE(ColorDistance(got, p.expected), 8) << "at x " << p.x << ", y " << p.y;
    }
    if (c.atlas && !c.sprite->texture) {
      // Four tiles, each the one cached picture as a quad.
      EXPECT_EQ(rs.lastTriangles(), 8);
      ASSERT_NE(rs.art(), nullptr);
      EXPECT_EQ(rs.art()->rasterised(), 1);
    }
  }
}

// Mirrored, upright (atlas quads) or turned (clipped triangles, as turned quads would
// show seams), the strip covers exactly its rectangle: every pixel well inside is
// painted, every pixel well outside is background. BATHLINE_PICTURES keeps them.
TEST_F(TiledSpriteTest, AMirroredStripUprightOrTurnedCoversExactlyItsRectangle) {
  VectorDrawing brick;
  brick.RoundedRect({-0.3f, -0.2f, 0.6f, 0.4f}, 0.06f, Paint(Color::Hex(0xC98B5A)), 0.04f, Color::Hex(0x6B4226));
  for (float degrees : {0.0f, 30.0f}) {
    SCOPED_TRACE(degrees);
    Scene local;
    auto* cam = local.CreateGameObject("Main Camera")->AddComponent<Camera>();
    cam->SetOrthographicSize(5.0f);
    cam->SetBackgroundColor(Color::Black());
    GameObject* go = local.CreateGameObject("ledge");
    go->transform().SetRotation(degrees);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::FromShape(brick));
    sr->SetDrawMode(SpriteDrawMode::Tiled);
    sr->SetSize({5.3f, 0.9f});
    sr->SetFlipX(true);
    Image img;
    ASSERT_TRUE(RenderSystem::Of(local).RenderCameraToImage(*cam, 200, 200, img));  // 20 px per unit
    if (const char* dir = std::getenv("BATHLINE_PICTURES"))
      img.WritePng(std::string(dir) + "/tiled_strip_" + std::to_string(static_cast<int>(degrees)) + ".png");
    int inside = 0, paintedInside = 0, outsideLit = 0;
    const float c = std::cos(degrees * Mathf::kDeg2Rad), s = std::sin(degrees * Mathf::kDeg2Rad);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const float wx = (static_cast<float>(x) + 0.5f - 100.0f) / 20.0f,
                    wy = (100.0f - static_cast<float>(y) - 0.5f) / 20.0f;
        const float lx = c * wx + s * wy, ly = -s * wx + c * wy;  // into the strip's frame
        const bool lit = ColorDistance(img.GetPixel(x, y), Color::Black()) > 40;
        const float margin = 0.08f;  // a pixel and a half
        if (std::fabs(lx) < 2.65f - margin && std::fabs(ly) < 0.45f - margin) {
          ++inside;
          paintedInside += lit;
        } else if (std::fabs(lx) > 2.65f + margin || std::fabs(ly) > 0.45f + margin) {
          outsideLit += lit;
        }
      }
    }
    // The bricks' rounded corners leave small gaps inside; the outside stays dark.
    EXPECT_GT(paintedInside, inside * 85 / 100);
    EXPECT_EQ(outsideLit, 0);
  }
}

TEST_F(TiledSpriteTest, ASizeWithTooManyTilesDrawsNothingAndWarnsOnce) {
  LogCapture log;
  auto* sr = scene.CreateGameObject("huge")->AddComponent<SpriteRenderer>();
  sr->SetSprite(VectorTile());
  sr->SetDrawMode(SpriteDrawMode::Tiled);
  sr->SetSize({1000.0f, 1000.0f});
  Image img = Render();
  Render();
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 50), Color::Black()), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("too many"));
}

// A backdrop far larger than the view draws only the tiles that show, whether the view
// sits on its centre or near a corner, upright or turned, and the view is covered.
TEST_F(TiledSpriteTest, OnlyTheTilesInTheViewAreDrawnAndTheViewIsCovered) {
  struct Case {
    const char* name;
    Vector2 cameraAt;
    float turn;
    int maxTiles;
  };
  // 41 x 41 tiles of 1 u; the 10 x 10 u view meets 11 x 11 of them when upright.
  const Case cases[] = {{"centred", {0.0f, 0.0f}, 0.0f, 121},
                        {"near a corner", {14.0f, -14.0f}, 0.0f, 121},
                        {"turned", {0.0f, 0.0f}, 30.0f, 16 * 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene local;
    auto* cam = local.CreateGameObject("Main Camera")->AddComponent<Camera>();
    cam->gameObject().SetTag("MainCamera");
    cam->SetOrthographicSize(5.0f);
    cam->SetBackgroundColor(Color::Black());
    auto* sr = local.CreateGameObject("wall")->AddComponent<SpriteRenderer>();
    sr->SetSprite(VectorTile());
    sr->SetDrawMode(SpriteDrawMode::Tiled);
    sr->transform().SetLocalRotation(c.turn);
    RenderSystem& rs = RenderSystem::Of(local);
    rs.SetArtAtlasEnabled(true);
    Image img;
    // What one tile in the view's centre costs drawn this way (a turned tile is clipped
    // triangles, not a quad).
    sr->SetSize({1.0f, 1.0f});
    ASSERT_TRUE(rs.RenderCameraToImage(*cam, 100, 100, img));
    const int perTile = rs.lastTriangles();
    sr->SetSize({41.0f, 41.0f});
    cam->transform().SetPosition({c.cameraAt.x, c.cameraAt.y, -10.0f});
    ASSERT_TRUE(rs.RenderCameraToImage(*cam, 100, 100, img));
    if (c.turn == 0.0f) {
      EXPECT_EQ(rs.lastTriangles(), perTile * c.maxTiles);
    } else {
      EXPECT_GT(rs.lastTriangles(), 0);
      EXPECT_LE(rs.lastTriangles(), perTile * c.maxTiles);
    }
    for (int y = 2; y < 100; y += 12)
      for (int x = 2; x < 100; x += 12)
        EXPECT_GT(ColorDistance(img.GetPixel(x, y), Color::Black()), 8) << "uncovered at " << x << ", " << y;
  }
}

}  // namespace
}  // namespace engine::testing
