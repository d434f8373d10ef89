#include "engine/render/software_rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scenes/showcase_scene.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

constexpr uint32_t kGrey = 0xFF404040u;

// A 16 x 16 grey picture drawn on in screen pixels (y down, as Screen batches flip
// by the target height).
struct Canvas {
  int size = 16;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(16 * 16, kGrey);
  SoftwareRasteriser rasteriser;
  SoftwareRasteriser::Target Target() {
    SoftwareRasteriser::Target t;
    t.pixels = pixels.data();
    t.pitch = t.width = t.clipX1 = size;
    t.height = t.clipY1 = size;
    return t;
  }
  int Draw(const DrawBatch& b, SoftwareRasteriser::Target t) { return rasteriser.Draw(t, b, Matrix2D(), size, {}); }
  int Draw(const DrawBatch& b) { return Draw(b, Target()); }
  /// One column at a time: rows narrowed to a pixel, so every path draws pixel by pixel.
  void DrawColumnByColumn(const DrawBatch& b) {
    for (int x = 0; x < size; ++x) {
      SoftwareRasteriser::Target t = Target();
      t.clipX0 = x;
      t.clipX1 = x + 1;
      Draw(b, t);
    }
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
};

// Screen batches are y up: (x, y) on the canvas is (x, 16 - y) in the batch.
DrawBatch Polygon(const std::vector<Vector2>& down, Color c, bool fan = true) {
  DrawBatch b;
  b.space = DrawSpace::Screen;
  for (Vector2 p : down) b.AddVertex({p.x, 16.0f - p.y}, c);
  for (int i = 1; fan && i + 1 < static_cast<int>(down.size()); ++i) b.AddTriangle(0, i, i + 1);
  return b;
}

TEST(SoftwareRasteriserTest, SharedEdgesAreCoveredOnceAndCornersFollowPixelCentres) {
  // Half-transparent white over grey: any pixel blended twice comes out lighter.
  const Color half(1.0f, 1.0f, 1.0f, 0.5f);
  const uint32_t once = 0xFFA0A0A0u;  // 64 + (255 - 64) / 2, alpha 1
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    bool spokes;  // a fan round its first point instead of a polygon fan
  };
  const Case cases[] = {
      {"square of two", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, false},
      {"slanted quad", {{1.3f, 2.7f}, {13.1f, 1.2f}, {14.6f, 13.9f}, {2.2f, 11.4f}}, false},
      {"wheel of eight", {{8, 8}, {14, 8}, {12.2f, 12.2f}, {8, 14}, {3.8f, 12.2f}, {2, 8}, {3.8f, 3.8f}, {8, 2},
                          {12.2f, 3.8f}, {14, 8}}, true},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.Draw(Polygon(c.points, half));
    int covered = 0;
    for (uint32_t p : canvas.pixels) {
      EXPECT_TRUE(p == kGrey || p == once) << c.name << std::hex << " pixel " << p;
      covered += p == once ? 1 : 0;
    }
    EXPECT_GT(covered, 60) << c.name;
  }
  // The square's pixels are exactly those whose centres lie inside: x and y 2..11.
  Canvas square;
  square.Draw(Polygon(cases[0].points, half));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(square.At(x, y) == once, x >= 2 && x < 12 && y >= 2 && y < 12) << x << "," << y;
}

TEST(SoftwareRasteriserTest, ColoursBlendAddAndStayInsideTheClip) {
  // Opaque red, half red over grey, added red (saturating), a fade from clear.
  Canvas canvas;
  SoftwareRasteriser::Target clipped = canvas.Target();
  clipped.clipX0 = 4;
  clipped.clipY0 = 4;
  clipped.clipX1 = 8;
  clipped.clipY1 = 8;
  EXPECT_EQ(canvas.Draw(Polygon({{0, 0}, {16, 0}, {16, 16}, {0, 16}}, Color(1, 0, 0, 1)), clipped), 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(canvas.At(x, y), x >= 4 && x < 8 && y >= 4 && y < 8 ? 0xFFFF0000u : kGrey) << x << "," << y;

  Canvas blend;
  blend.Draw(Polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, Color(1, 0, 0, 0.5f)));
  EXPECT_EQ(blend.At(3, 3), 0xFFA02020u);
  DrawBatch add = Polygon({{0, 0}, {16, 0}, {16, 8}, {0, 8}}, Color(1, 0, 0, 1));
  add.blend = BlendMode::Additive;
  blend.Draw(add);
  blend.Draw(add);
  EXPECT_EQ(blend.At(3, 3), 0xFFFF2020u) << "red saturates, green and blue stay";
  EXPECT_EQ(blend.At(12, 3), 0xFFFF4040u);

  // One colour fading to clear along x: the alpha ramps, the colour holds.
  Canvas fade;
  DrawBatch ramp;
  ramp.space = DrawSpace::Screen;
  ramp.AddVertex({0, 16}, Color(0, 0, 1, 0));
  ramp.AddVertex({16, 16}, Color(0, 0, 1, 1));
  ramp.AddVertex({16, 0}, Color(0, 0, 1, 1));
  ramp.AddVertex({0, 0}, Color(0, 0, 1, 0));
  ramp.AddTriangle(0, 1, 2);
  ramp.AddTriangle(0, 2, 3);
  fade.Draw(ramp);
  for (int x = 1; x < 16; ++x) EXPECT_LT(fade.At(x - 1, 8) & 0xFFu, fade.At(x, 8) & 0xFFu) << x;
  EXPECT_EQ(fade.At(8, 2), fade.At(8, 13)) << "constant down a column";
}

TEST(SoftwareRasteriserTest, QuadsCopyTheirPictureTintedAndTurnWithoutLeavingIt) {
  // A 4 x 4 picture on an 8 x 8 texture: opaque white left half, clear right half.
  auto texture = std::make_shared<Texture2D>(8, 8);
  texture->Fill(Color(0, 1, 0, 1));  // green around the region, never sampled
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(2 + x, 2 + y, x < 2 ? Color::White() : Color(1, 1, 1, 0));
  auto quad = [&](Vector2 centre, float degrees, Color tint) {
    DrawBatch b;
    b.space = DrawSpace::Screen;
    b.texture = texture;
    b.quads = true;
    const float s = std::sin(degrees * 3.14159265f / 180.0f), c = std::cos(degrees * 3.14159265f / 180.0f);
    const Vector2 corners[4] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};  // down the canvas
    const Vector2 uv[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
      const Vector2 p{centre.x + c * corners[i].x - s * corners[i].y, centre.y + s * corners[i].x + c * corners[i].y};
      b.AddVertex({p.x, 16.0f - p.y}, tint, uv[i]);
    }
    b.AddTriangle(0, 1, 2);
    b.AddTriangle(0, 2, 3);
    return b;
  };
  Canvas upright;
  EXPECT_EQ(upright.Draw(quad({8.3f, 8.2f}, 0.0f, Color(1, 0, 0, 1))), 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(upright.At(x, y), x >= 6 && x < 8 && y >= 6 && y < 10 ? 0xFFFF0000u : kGrey) << x << "," << y;

  Canvas turned;
  turned.Draw(quad({8, 8}, 90.0f, Color::White()));
  int white = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = turned.At(x, y);
      EXPECT_EQ((p >> 8) & 0xFFu, p & 0xFFu) << "no green from outside the region at " << x << "," << y;
      white += p == 0xFFFFFFFFu ? 1 : 0;
      if (y < 6 || y >= 10 || x < 6 || x >= 10) {
        EXPECT_EQ(p, kGrey) << x << "," << y;
      }
    }
  EXPECT_GE(white, 4) << "the white half turned to the top";
  EXPECT_EQ(turned.At(8, 9), kGrey) << "the clear half below";
}

// An upright picture copied again and again (one quad a batch, frame after frame):
// the copy made on its second use keeps its pixels until the texture's change, so
// every draw shows the texture as it is then, whoever changed it and how.
TEST(SoftwareRasteriserTest, ACopiedPictureShowsItsTextureAsItIsNow) {
  SoftwareRasteriser rasteriser;  // one, as a frame after frame keeps one
  auto copy = [&rasteriser](const std::shared_ptr<Texture2D>& texture, Color tint) {
    DrawBatch b;
    b.space = DrawSpace::Screen;
    b.texture = texture;
    b.quads = true;
    const Vector2 corners[4] = {{4, 4}, {8, 4}, {8, 8}, {4, 8}};
    const Vector2 uv[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) b.AddVertex({corners[i].x, 16.0f - corners[i].y}, tint, uv[i]);
    b.AddTriangle(0, 1, 2);
    b.AddTriangle(0, 2, 3);
    Canvas canvas;
    rasteriser.Draw(canvas.Target(), b, Matrix2D(), 16, {});
    return canvas.At(5, 5);
  };
  auto painted = [](Color c) {
    auto texture = std::make_shared<Texture2D>(8, 8);
    texture->Fill(c);
    return texture;
  };
  const Color halfRed(1, 0, 0, 0.5f);
  auto texture = painted(halfRed);
  const uint32_t first = copy(texture, Color::White());
  EXPECT_EQ(first, 0xFFA02020u);
  EXPECT_EQ(copy(texture, Color::White()), first) << "the copy made on the second use";
  EXPECT_EQ(copy(texture, Color::White()), first) << "the copy kept";
  EXPECT_EQ(copy(texture, Color(1, 1, 1, 0.5f)), 0xFF703030u) << "another tint";
  texture->SetPixel(3, 3, Color::Hex(0x0000FF));
  EXPECT_EQ(copy(texture, Color::White()), 0xFF0000FFu) << "a texel set";
  texture->Fill(Color::Hex(0x00FF00));
  EXPECT_EQ(copy(texture, Color::White()), 0xFF00FF00u) << "filled";
  auto& bytes = texture->pixels();
  for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = 255;  // red on the green: yellow
  texture->MarkDirty();
  EXPECT_EQ(copy(texture, Color::White()), 0xFFFFFF00u) << "written through pixels()";
  for (int round = 0; round < 3; ++round) {
    // A new texture, perhaps where the last one lived, is never taken for it.
    texture.reset();
    texture = painted(round % 2 ? Color::White() : halfRed);
    EXPECT_EQ(copy(texture, Color::White()), round % 2 ? 0xFFFFFFFFu : first) << "new texture " << round;
    EXPECT_EQ(copy(texture, Color::White()), round % 2 ? 0xFFFFFFFFu : first) << "new texture " << round;
  }
}

// Many pictures each copied twice (tints that change per instance, a whole atlas
// shown): the kept copies stay within their budget and what is drawn stays right.
TEST(SoftwareRasteriserTest, KeptCopiesStayWithinTheirBudget) {
  auto texture = std::make_shared<Texture2D>(512, 512);
  texture->Fill(Color::White());
  SoftwareRasteriser rasteriser;
  size_t most = 0;
  for (int round = 0; round < 20; ++round) {
    for (int region = 0; region < 64; ++region) {
      DrawBatch b;
      b.space = DrawSpace::Screen;
      b.texture = texture;
      b.quads = true;
      const float u = static_cast<float>(region % 8) / 8.0f, v = static_cast<float>(region / 8) / 8.0f;
      const Vector2 corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
      const Vector2 uv[4] = {{u, v}, {u + 0.125f, v}, {u + 0.125f, v + 0.125f}, {u, v + 0.125f}};
      const Color tint(1.0f, static_cast<float>(round) / 19.0f, 0.0f, 1.0f);
      for (int i = 0; i < 4; ++i) b.AddVertex({corners[i].x, 16.0f - corners[i].y}, tint, uv[i]);
      b.AddTriangle(0, 1, 2);
      b.AddTriangle(0, 2, 3);
      for (int twice = 0; twice < 2; ++twice) {
        Canvas canvas;
        rasteriser.Draw(canvas.Target(), b, Matrix2D(), 16, {});
        ASSERT_EQ(canvas.At(3, 3), 0xFF000000u | 0xFF0000u | (static_cast<uint32_t>(tint.G8()) << 8))
            << "round " << round << " region " << region;
        most = std::max(most, rasteriser.spriteBytes());
      }
    }
  }
  EXPECT_GT(most, size_t{0}) << "copies were kept";
  EXPECT_LE(most, SoftwareRasteriser::kSpriteBudgetBytes);
}

// A turned picture of scattered texels (clear, faint, opaque), tinted or not: drawn
// whole, its rows go four pixels at a time; drawn one column at a time (a clip one
// pixel wide), pixel by pixel. Both give each pixel the same colour, give or take
// the one step a texel coordinate stepped from another start can round to.
TEST(SoftwareRasteriserTest, TurnedPicturesFourAtATimeMatchPixelByPixel) {
  auto texture = std::make_shared<Texture2D>(24, 24);
  uint32_t seed = 777;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const float alpha = (seed >> 30) == 0 ? 0.0f : ((seed >> 30) == 1 ? 1.0f : static_cast<float>((seed >> 8) & 255u) / 255.0f);
      texture->SetPixel(x, y, Color(static_cast<float>((seed >> 10) & 255u) / 255.0f,
                                    static_cast<float>((seed >> 18) & 255u) / 255.0f, static_cast<float>(x) / 23.0f, alpha));
    }
  for (const Color tint : {Color::White(), Color(0.8f, 0.6f, 1.0f, 0.9f)}) {
    DrawBatch b;
    b.space = DrawSpace::Screen;
    b.texture = texture;
    b.quads = true;
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    const Vector2 corners[4] = {{-9, -9}, {9, -9}, {9, 9}, {-9, 9}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const Vector2 p{8.0f + c * corners[i].x - s * corners[i].y, 8.0f + s * corners[i].x + c * corners[i].y};
      b.AddVertex({p.x, 16.0f - p.y}, tint, uv[i]);
    }
    b.AddTriangle(0, 1, 2);
    b.AddTriangle(0, 2, 3);
    Canvas whole, columns;
    whole.Draw(b);
    columns.DrawColumnByColumn(b);
    int changed = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        changed += whole.At(x, y) != kGrey ? 1 : 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const int a = static_cast<int>((whole.At(x, y) >> shift) & 255u);
          const int b2 = static_cast<int>((columns.At(x, y) >> shift) & 255u);
          EXPECT_LE(std::abs(a - b2), 1) << x << "," << y << " channel at bit " << shift;
        }
      }
    EXPECT_GT(changed, 150);
  }
}

// Textured triangles of one tint (a label's glyphs) over scattered texels, one
// texel a pixel: drawn whole, rows go four pixels at a time; one column at a time,
// pixel by pixel. The same texels land on the same pixels, so the two agree exactly.
TEST(SoftwareRasteriserTest, TintedTexturedRowsFourAtATimeMatchPixelByPixel) {
  auto texture = std::make_shared<Texture2D>(16, 16);
  uint32_t seed = 4242;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const float alpha = (seed >> 30) == 0 ? 0.0f : ((seed >> 30) == 1 ? 1.0f : static_cast<float>((seed >> 8) & 255u) / 255.0f);
      texture->SetPixel(x, y, Color(static_cast<float>((seed >> 10) & 255u) / 255.0f,
                                    static_cast<float>((seed >> 18) & 255u) / 255.0f, 0.5f, alpha));
    }
  DrawBatch b;
  b.space = DrawSpace::Screen;
  b.texture = texture;
  const Color tint(0.9f, 0.5f, 1.0f, 0.8f);
  b.AddVertex({0, 16}, tint, {0, 0});
  b.AddVertex({16, 16}, tint, {1, 0});
  b.AddVertex({16, 0}, tint, {1, 1});
  b.AddVertex({0, 0}, tint, {0, 1});
  b.AddTriangle(0, 1, 2);
  b.AddTriangle(0, 2, 3);
  Canvas whole, columns;
  whole.Draw(b);
  columns.DrawColumnByColumn(b);
  EXPECT_EQ(whole.pixels, columns.pixels);
  int changed = 0;
  for (uint32_t p : whole.pixels) changed += p != kGrey ? 1 : 0;
  EXPECT_GT(changed, 100);
}

// A mostly clear picture stretched upright (a liquid over the view): the visible
// texel lands where it maps, filtered, and the clear rest leaves the target alone.
TEST(SoftwareRasteriserTest, StretchedPicturesShowTheirVisibleTexelsWhereTheyMap) {
  struct Case {
    int region;  // picture texels on a side
    float size;  // quad pixels on a side
  };
  for (const Case c : {Case{4, 16.0f}, Case{4, 10.0f}, Case{16, 8.0f}}) {
    auto texture = std::make_shared<Texture2D>(c.region, c.region);
    const int lit = c.region / 4;  // one opaque white column
    for (int y = 0; y < c.region; ++y) texture->SetPixel(lit, y, Color::White());
    DrawBatch b;
    b.space = DrawSpace::Screen;
    b.texture = texture;
    b.quads = true;
    const Vector2 corners[4] = {{0, 0}, {c.size, 0}, {c.size, c.size}, {0, c.size}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) b.AddVertex({corners[i].x, 16.0f - corners[i].y}, Color::White(), uv[i]);
    b.AddTriangle(0, 1, 2);
    b.AddTriangle(0, 2, 3);
    Canvas canvas;
    EXPECT_EQ(canvas.Draw(b), 2);
    const float perTexel = c.size / static_cast<float>(c.region);
    for (int x = 0; x < 16; ++x) {
      const float texel = (static_cast<float>(x) + 0.5f) / perTexel - 0.5f;  // in picture columns
      const uint32_t p = canvas.At(x, 2);
      if (std::fabs(texel - static_cast<float>(lit)) >= 1.0f || x >= static_cast<int>(c.size)) {
        EXPECT_EQ(p, kGrey) << c.region << " on " << c.size << " at " << x;
      } else {
        EXPECT_GT(p & 0xFFu, 0x40u) << c.region << " on " << c.size << " at " << x;
      }
      if (std::fabs(texel - static_cast<float>(lit)) < 0.01f) {
        EXPECT_EQ(p, 0xFFFFFFFFu);
      }
    }
  }
}

// Runs of translucent texels that differ from row to row, stretched twice over:
// every pixel is the filtered mix of its four texels blended once, whichever runs
// of the two rows it mixes reach it (a pixel between two runs is drawn once).
TEST(SoftwareRasteriserTest, StretchedRunsBlendEachPixelOnceAsTheFilterGivesIt) {
  auto texture = std::make_shared<Texture2D>(8, 8);
  const int lit[8][8] = {{1, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 0},
                         {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 0},
                         {0, 1, 0, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (lit[y][x]) texture->SetPixel(x, y, Color(0.2f + 0.1f * x, 0.9f - 0.1f * y, 0.5f, 0.3f + 0.08f * (x + y)));
  DrawBatch b;
  b.space = DrawSpace::Screen;
  b.texture = texture;
  b.quads = true;
  const Vector2 corners[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) b.AddVertex({corners[i].x, 16.0f - corners[i].y}, Color::White(), uv[i]);
  b.AddTriangle(0, 1, 2);
  b.AddTriangle(0, 2, 3);
  Canvas canvas;
  canvas.Draw(b);

  auto div255 = [](uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
  auto premultiplied = [&](int x, int y) {  // 0xAARRGGBB
    const uint8_t* p = texture->pixels().data() + (y * 8 + x) * 4;
    const uint32_t a = p[3];
    if (a == 0) return 0u;
    return (a << 24) | (div255(p[0] * a) << 16) | (div255(p[1] * a) << 8) | div255(p[2] * a);
  };
  auto lerp = [](uint32_t p, uint32_t q, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= ((((p >> shift) & 255u) * (256u - w) + ((q >> shift) & 255u) * w) >> 8) << shift;
    return out;
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float u = std::clamp((x + 0.5f) * 0.5f, 0.5f, 7.5f) - 0.5f, v = std::clamp((y + 0.5f) * 0.5f, 0.5f, 7.5f) - 0.5f;
      const int ix = static_cast<int>(u), iy = static_cast<int>(v);
      const int jx = std::min(ix + 1, 7), jy = std::min(iy + 1, 7);
      const uint32_t wx = static_cast<uint32_t>((u - ix) * 256.0f), wy = static_cast<uint32_t>((v - iy) * 256.0f);
      const uint32_t m = lerp(lerp(premultiplied(ix, iy), premultiplied(jx, iy), wx),
                              lerp(premultiplied(ix, jy), premultiplied(jx, jy), wx), wy);
      const uint32_t ia = 255u - (m >> 24);
      uint32_t expected = 0;
      for (int shift = 0; shift < 32; shift += 8)
        expected |= (((m >> shift) & 255u) + div255(((kGrey >> shift) & 255u) * ia)) << shift;
      EXPECT_EQ(canvas.At(x, y), expected) << "pixel " << x << ", " << y;
    }
  }
}

// Rows of premultiplied pixels over the target, every length round the four-wide
// steps: each pixel as the blend formula gives it (dst * (1 - a) + src, rounded).
TEST(SoftwareRasteriserTest, BlendedRowsMatchTheFormulaPixelByPixel) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  auto div255 = [](uint32_t x) { return (x + 127) / 255; };
  for (int count = 0; count <= 13; ++count) {
    std::vector<uint32_t> src(static_cast<size_t>(count)), dst(static_cast<size_t>(count)), want(src.size());
    for (int i = 0; i < count; ++i) {
      const uint32_t a = i % 5 == 0 ? 0u : (i % 5 == 1 ? 255u : next() % 256);
      uint32_t s = a << 24;
      for (int c = 0; c < 3; ++c) s |= (a == 0 ? 0u : next() % (a + 1)) << (8 * c);
      src[static_cast<size_t>(i)] = s;
      dst[static_cast<size_t>(i)] = next() | (next() << 24);
      uint32_t w = 0;
      for (int c = 0; c < 4; ++c) {
        const uint32_t sc = (s >> (8 * c)) & 255u, dc = (dst[static_cast<size_t>(i)] >> (8 * c)) & 255u;
        w |= (sc + div255(dc * (255 - a))) << (8 * c);
      }
      want[static_cast<size_t>(i)] = a == 0 ? dst[static_cast<size_t>(i)] : w;
    }
    SoftwareRasteriser::BlendRow(dst.data(), src.data(), count);
    EXPECT_EQ(dst, want) << count << " pixels";
  }
}

// Every channel changing along the rows, by 14 a pixel from the pixel centres' exact
// values: each pixel is its colour premultiplied over the grey, in rows drawn four
// pixels at a time and in a clipped row whose last pixels come one by one.
TEST(SoftwareRasteriserTest, GradientRowsGiveEachPixelItsOwnColour) {
  auto div255 = [](uint32_t x) { return (x + 127) / 255; };
  for (const int clipRight : {16, 15}) {
    Canvas canvas;
    DrawBatch ramp;
    ramp.space = DrawSpace::Screen;
    const Color left(0.0f, 224 / 255.0f, 100 / 255.0f, 16 / 255.0f), right(224 / 255.0f, 0.0f, 100 / 255.0f, 240 / 255.0f);
    ramp.AddVertex({0, 16}, left);
    ramp.AddVertex({16, 16}, right);
    ramp.AddVertex({16, 0}, right);
    ramp.AddVertex({0, 0}, left);
    ramp.AddTriangle(0, 1, 2);
    ramp.AddTriangle(0, 2, 3);
    SoftwareRasteriser::Target t = canvas.Target();
    t.clipX1 = clipRight;
    canvas.Draw(ramp, t);
    for (int x = 0; x < 16; ++x) {
      const uint32_t r = 7 + 14 * static_cast<uint32_t>(x), g = 217 - 14 * static_cast<uint32_t>(x), b = 100;
      const uint32_t a = 23 + 14 * static_cast<uint32_t>(x);
      const uint32_t under = div255(0x40 * (255 - a));
      const uint32_t want = 0xFF000000u | ((div255(r * a) + under) << 16) | ((div255(g * a) + under) << 8) |
                            (div255(b * a) + under);
      for (int y : {0, 7, 15}) EXPECT_EQ(canvas.At(x, y), x < clipRight ? want : kGrey) << x << "," << y;
    }
  }
}

TEST(SoftwareRasteriserTest, BrokenGeometryDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Canvas canvas;
  DrawBatch b = Polygon({{nan, 2}, {12, 2}, {12, 12}}, Color::White());
  EXPECT_EQ(canvas.Draw(b), 0);
  EXPECT_EQ(canvas.Draw(Polygon({{inf, 2}, {12, 2}, {12, -inf}}, Color::White())), 0);
  EXPECT_EQ(canvas.Draw(Polygon({{2, 2}, {12, 2}, {7, 2}}, Color::White())), 0) << "no area";
  DrawBatch wrong = Polygon({{2, 2}, {12, 2}, {12, 12}}, Color::White(), false);
  wrong.AddTriangle(0, 1, 7);
  wrong.AddTriangle(-1, 1, 2);
  EXPECT_EQ(canvas.Draw(wrong), 0);
  for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kGrey);
  // Far outside the target on every side.
  EXPECT_EQ(canvas.Draw(Polygon({{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, 1e9f}}, Color(1, 0, 0, 1))), 1);
  EXPECT_EQ(canvas.At(15, 1), 0xFFFF0000u);
}

// The whole showcase drawn by the CPU and by SDL's software renderer: the same
// picture, but for edges and placements. SDL fills triangles about half a pixel
// from where pixel centres put them (as GPUs and this rasteriser do), so each pixel
// is judged against its nearest match within a pixel of the same place, and a
// one-pixel feather sampled half a pixel aside still differs along outlines.
TEST(SoftwareRasteriserTest, TheShowcaseLooksAsSdlDrawsIt) {
  auto capture = [](bool cpu) {
    Time::Reset();
    Scene scene;
    auto& rs = RenderSystem::Of(scene);
    rs.UseHeadlessDevice(270, 480);
    rs.SetSoftwareRasterEnabled(cpu);
    BuildShowcaseScene(scene);
    FrameLoop loop(scene);
    loop.RunFrames(12);
    Image img;
    EXPECT_TRUE(rs.device()->ReadPixels(img));
    return img;
  };
  const Image cpu = capture(true), sdl = capture(false);
  ASSERT_EQ(cpu.pixels.size(), sdl.pixels.size());
  long total = 0, far = 0;
  for (int y = 1; y + 1 < cpu.height; ++y)
    for (int x = 1; x + 1 < cpu.width; ++x) {
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) best = std::min(best, ColorDistance(cpu.GetPixel(x, y), sdl.GetPixel(x + dx, y + dy)));
      total += best;
      far += best > 32 ? 1 : 0;
    }
  const long n = static_cast<long>(cpu.width) * cpu.height;
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(n), 3.5) << "mean step difference";
  EXPECT_LT(far, n / 50) << "pixels far from any near match";
  EXPECT_EQ(cpu.pixels, capture(true).pixels) << "two runs alike";
}

// A mapped batch's colours are the vertex colours' bytes as Color rounds them, for
// channels on either side of every rounding step, out of range and not a number.
TEST(SoftwareRasteriserTest, MappedColoursAreTheColoursBytes) {
  std::vector<float> values = {-1.0f, -0.0f, 0.0f, 1.0f, 1.5f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()};
  for (int step = 0; step < 256; ++step) {
    const float edge = (static_cast<float>(step) + 0.5f) / 255.0f;
    values.insert(values.end(), {std::nextafter(edge, 0.0f), edge, std::nextafter(edge, 2.0f)});
  }
  DrawBatch batch;
  batch.space = DrawSpace::Screen;
  for (size_t i = 0; i < values.size(); ++i) {
    const float v = values[i], w = values[(i * 7 + 3) % values.size()];
    batch.AddVertex({0, 0}, Color(v, w, values[(i * 13 + 5) % values.size()], values[(i * 29 + 1) % values.size()]));
  }
  const SoftwareRasteriser::MapSizes sizes = SoftwareRasteriser::SizesOf(batch);
  std::vector<Vector2> points(sizes.points);
  std::vector<uint32_t> colours(sizes.points);
  SoftwareRasteriser::Map(batch, Matrix2D(), 10, {}, points.data(), colours.data(), nullptr, nullptr, nullptr);
  for (size_t i = 0; i < batch.vertices.size(); ++i) {
    const Color& c = batch.vertices[i].color;
    if (std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b) || std::isnan(c.a)) continue;  // a byte of no meaning
    const uint32_t expected = (static_cast<uint32_t>(c.A8()) << 24) | (static_cast<uint32_t>(c.R8()) << 16) |
                              (static_cast<uint32_t>(c.G8()) << 8) | c.B8();
    EXPECT_EQ(colours[i], expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

}  // namespace
}  // namespace engine::testing
