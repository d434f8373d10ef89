#include "engine/render/raster_bands.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scenes/showcase_scene.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

constexpr int kW = 97, kH = 83;  // odd, so bands come out of uneven heights

// Gradient and one-colour triangles, glyph-like textured triangles, turned,
// stretched and upright quads of a picture, scattered over the whole canvas and
// across every band boundary, in Screen space (y up: flipped by kH).
std::vector<DrawBatch> Scatter(const std::shared_ptr<Texture2D>& texture, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(-6.0f, kW + 6.0f), y(-6.0f, kH + 6.0f), unit(0.0f, 1.0f);
  auto colour = [&] { return Color(unit(random), unit(random), unit(random), unit(random)); };
  std::vector<DrawBatch> batches;
  for (int n = 0; n < 6; ++n) {
    DrawBatch solid;
    solid.space = DrawSpace::Screen;
    solid.blend = n == 5 ? BlendMode::Additive : BlendMode::Alpha;
    for (int t = 0; t < 40; ++t) {
      const Color one = colour();
      const bool gradient = t % 2 == 0;
      const int a = solid.AddVertex({x(random), y(random)}, one);
      const int b = solid.AddVertex({x(random), y(random)}, gradient ? colour() : one);
      const int c = solid.AddVertex({x(random), y(random)}, gradient ? colour() : one);
      solid.AddTriangle(a, b, c);
    }
    // Broken ones neither draw nor count: a sliver of no area, a corner not a
    // number, a corner that is not there.
    solid.AddTriangle(0, 0, 1);
    const int lost = solid.AddVertex({NAN, 10.0f}, colour());
    solid.AddTriangle(lost, 1, 2);
    solid.indices.insert(solid.indices.end(), {0, 1, 100000});
    batches.push_back(std::move(solid));
    DrawBatch glyphs;
    glyphs.space = DrawSpace::Screen;
    glyphs.texture = texture;
    for (int t = 0; t < 10; ++t) {
      const Color tint = colour();
      const int a = glyphs.AddVertex({x(random), y(random)}, tint, {unit(random), unit(random)});
      const int b = glyphs.AddVertex({x(random), y(random)}, tint, {unit(random), unit(random)});
      const int c = glyphs.AddVertex({x(random), y(random)}, t % 3 == 0 ? colour() : tint, {unit(random), unit(random)});
      glyphs.AddTriangle(a, b, c);
    }
    batches.push_back(std::move(glyphs));
    DrawBatch quads;
    quads.space = DrawSpace::Screen;
    quads.texture = texture;
    quads.quads = true;
    for (int q = 0; q < 30; ++q) {
      // Upright at the picture's size (copied), stretched, and turned.
      const float degrees = q % 3 == 0 ? 0.0f : (q % 3 == 1 ? 0.0f : unit(random) * 360.0f);
      const float scale = q % 3 == 1 ? 0.5f + unit(random) * 2.0f : 1.0f;
      const Vector2 centre{std::round(x(random)) + 0.5f, std::round(y(random)) + 0.5f};
      const float s = std::sin(degrees * 0.0174533f), c = std::cos(degrees * 0.0174533f);
      const Vector2 corners[4] = {{-8, -6}, {8, -6}, {8, 6}, {-8, 6}};  // the 16 x 12 region, down the canvas
      const Vector2 uv[4] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.375f}, {0.0f, 0.375f}};
      const Color tint = q % 4 == 0 ? Color::White() : colour();
      for (int i = 0; i < 4; ++i) {
        const Vector2 p{centre.x + (c * corners[i].x - s * corners[i].y) * scale,
                        centre.y + (s * corners[i].x + c * corners[i].y) * scale};
        quads.AddVertex({p.x, static_cast<float>(kH) - p.y}, tint, uv[i]);
      }
      const int base = q * 4;
      quads.AddTriangle(base, base + 1, base + 2);
      quads.AddTriangle(base, base + 2, base + 3);
    }
    // Quads that neither draw nor count: a speck, one off its picture, one not a number.
    const Vector2 at{x(random), y(random)};
    const Vector2 broken[3][4] = {{at, at + Vector2{0.1f, 0}, at + Vector2{0.1f, 0.1f}, at + Vector2{0, 0.1f}},
                                  {at, at + Vector2{9, 0}, at + Vector2{9, 9}, at + Vector2{0, 9}},
                                  {{NAN, 5}, {9, 5}, {9, 9}, {NAN, 9}}};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i)
        quads.AddVertex(broken[k][i], Color::White(), k == 1 ? Vector2{1.5f, 1.5f} : Vector2{0.5f * (i == 1 || i == 2), 0.5f * (i >= 2)});
    batches.push_back(std::move(quads));
  }
  return batches;
}

std::shared_ptr<Texture2D> Picture() {
  auto texture = std::make_shared<Texture2D>(32, 32);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texture->SetPixel(x, y, (x + y) % 5 == 0 ? Color(1, 1, 1, 0) : Color(unit(random), unit(random), unit(random), unit(random)));
  return texture;
}

// A kept picture copied band by band: straight from the rows the band holds.
struct Sticker {
  std::vector<uint32_t> pixels;  // premultiplied, kW x kH, half clear
};
void CopySticker(const void* context, const SoftwareRasteriser::Target& band) {
  const auto& sticker = *static_cast<const Sticker*>(context);
  for (int y = band.clipY0; y < band.clipY1; ++y)
    SoftwareRasteriser::BlendRow(band.pixels + y * band.pitch + band.clipX0,
                                 &sticker.pixels[static_cast<size_t>(y * kW + band.clipX0)], band.clipX1 - band.clipX0);
}

TEST(RasterBandsTest, BandsOnAnyNumberOfThreadsDrawTheSamePixelsAsOneRasteriser) {
  const auto texture = Picture();
  const std::vector<DrawBatch> batches = Scatter(texture, 11);
  Sticker sticker;
  sticker.pixels.resize(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < sticker.pixels.size(); ++i) sticker.pixels[i] = i % 3 == 0 ? 0x80402010u : 0u;
  struct Clip {
    const char* name;
    int x0, y0, x1, y1;
  };
  const Clip clips[] = {{"whole", 0, 0, kW, kH}, {"odd clip", 3, 7, kW - 5, kH - 2}, {"two rows", 0, 40, kW, 42}};
  for (const Clip& clip : clips) {
    auto target = [&](std::vector<uint32_t>& pixels) {
      pixels.assign(static_cast<size_t>(kW) * kH, 0xFF204060u);
      SoftwareRasteriser::Target t;
      t.pixels = pixels.data();
      t.pitch = t.width = kW;
      t.height = kH;
      t.clipX0 = clip.x0;
      t.clipY0 = clip.y0;
      t.clipX1 = clip.x1;
      t.clipY1 = clip.y1;
      return t;
    };
    // Drawn at once: the batches (repeats times over), the sticker, the batches again over it.
    auto drawnAtOnce = [&](int repeats, std::vector<uint32_t>& expected) {
      SoftwareRasteriser one;
      int triangles = 0;
      const SoftwareRasteriser::Target t = target(expected);
      for (int r = 0; r < repeats; ++r)
        for (const DrawBatch& b : batches) triangles += one.Draw(t, b, Matrix2D(), kH, {});
      CopySticker(&sticker, t);
      for (const DrawBatch& b : batches) triangles += one.Draw(t, b, Matrix2D(), kH, {});
      return triangles;
    };
    std::vector<uint32_t> once, busier;
    const int onceTriangles = drawnAtOnce(1, once), busierTriangles = drawnAtOnce(4, busier);
    for (int threads = 1; threads <= RasterBands::kMaxThreads; ++threads) {
      RasterBands bands(threads);
      // The second time the threads draw the recording as it comes, and the bands'
      // kept copies of the pictures are in play; the third recording is busier than
      // any before, so its arrays grow while the threads draw it.
      for (int round = 0; round < 3; ++round) {
        const int repeats = round == 2 ? 4 : 1;
        const int flushesBefore = bands.parallelFlushes();
        std::vector<uint32_t> pixels;
        bands.Begin(target(pixels));
        for (int r = 0; r < repeats; ++r)
          for (const DrawBatch& b : batches) bands.AddBatch(b, Matrix2D(), kH, {});
        bands.AddJob(&CopySticker, &sticker, static_cast<long>(kW) * kH);
        const RasterBands::Counts first = bands.Flush();  // a flush between, as before an SDL draw
        for (const DrawBatch& b : batches) bands.AddBatch(b, Matrix2D(), kH, {});
        const RasterBands::Counts second = bands.End();
        EXPECT_EQ(pixels, repeats == 1 ? once : busier) << clip.name << ", " << threads << " threads, round " << round;
        EXPECT_EQ(first.triangles + second.triangles, repeats == 1 ? onceTriangles : busierTriangles)
            << clip.name << ", " << threads << " threads, round " << round;
        EXPECT_FALSE(bands.recording());
        // The busier recording is drawn in one flush more: the one made to grow.
        if (round == 2 && threads > 1 && clip.y1 - clip.y0 > 1) {
          EXPECT_EQ(bands.parallelFlushes() - flushesBefore, 3);
        }
      }
      // A recording with nothing in it ends at once, the threads already woken for it.
      std::vector<uint32_t> untouched;
      bands.Begin(target(untouched));
      EXPECT_EQ(bands.End().triangles, 0);
      EXPECT_EQ(bands.streamedFlushes() > 0, threads > 1 && clip.y1 - clip.y0 > 1) << clip.name << ", " << threads;
      EXPECT_EQ(bands.parallelFlushes() > 0, threads > 1 && clip.y1 - clip.y0 > 1) << clip.name << ", " << threads;
    }
  }
}

TEST(RasterBandsTest, LittleWorkIsDrawnOnTheCallingThread) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0u);
  SoftwareRasteriser::Target t;
  t.pixels = pixels.data();
  t.pitch = t.width = t.clipX1 = kW;
  t.height = t.clipY1 = kH;
  DrawBatch dot;
  dot.space = DrawSpace::Screen;
  dot.AddVertex({10, 10}, Color::White());
  dot.AddVertex({14, 10}, Color::White());
  dot.AddVertex({10, 14}, Color::White());
  dot.AddTriangle(0, 1, 2);
  RasterBands bands(4);
  bands.Begin(t);
  bands.AddBatch(dot, Matrix2D(), kH, {});
  EXPECT_EQ(bands.End().triangles, 1);
  EXPECT_EQ(bands.serialFlushes(), 1);
  EXPECT_EQ(bands.parallelFlushes(), 0);
  EXPECT_EQ(pixels[static_cast<size_t>((kH - 11) * kW + 10)], 0xFFFFFFFFu);
}

// Bands of equal cost: where the drawing is, the bands get thin; rows of equal
// cost get even bands; every band keeps a row, however the cost lies. A first band
// given a share of the cost takes it, the others split the rest.
TEST(RasterBandsTest, BandsAreCutToWhatTheirRowsCost) {
  auto cut = [](const std::vector<double>& cost, int bands, double firstShare = 0.0) {
    std::vector<int> starts;
    RasterBands::CutByCost(cost, 10, bands, starts, firstShare);
    EXPECT_EQ(starts.front(), 10);
    EXPECT_EQ(starts.back(), 10 + static_cast<int>(cost.size()));
    for (size_t b = 0; b + 1 < starts.size(); ++b) EXPECT_LT(starts[b], starts[b + 1]) << "band " << b;
    return starts;
  };
  std::vector<double> busy(400, 0.0);
  for (int r = 300; r < 340; ++r) busy[static_cast<size_t>(r)] = 1.0;  // rows 310 .. 349 on the target
  const std::vector<int> strip = cut(busy, 8);
  int inStrip = 0;
  for (size_t b = 0; b + 1 < strip.size(); ++b) inStrip += strip[b] >= 305 && strip[b + 1] <= 355;
  EXPECT_GE(inStrip, 6) << "most bands on the busy rows";
  EXPECT_EQ(cut(std::vector<double>(400, 2.0), 8), (std::vector<int>{10, 60, 110, 160, 210, 260, 310, 360, 410}));
  EXPECT_EQ(cut(std::vector<double>(400, 0.0), 4), (std::vector<int>{10, 110, 210, 310, 410}));
  std::vector<double> lastRow(5, 0.0);
  lastRow[4] = 100.0;
  EXPECT_EQ(cut(lastRow, 5), (std::vector<int>{10, 11, 12, 13, 14, 15})) << "a row each";
  EXPECT_EQ(cut(std::vector<double>(400, 2.0), 4, 0.4), (std::vector<int>{10, 170, 250, 330, 410}));
  EXPECT_EQ(cut(std::vector<double>(400, 2.0), 4, 0.25), (std::vector<int>{10, 110, 210, 310, 410}));
  EXPECT_EQ(cut(lastRow, 5, 0.9), (std::vector<int>{10, 11, 12, 13, 14, 15})) << "a row each still";
}

// A parallel flush keeps the calling thread to the CPU it was on while the workers
// live; once they stop, it may run wherever it could before.
TEST(RasterBandsTest, TheCallerKeepsToItsCpuWhileTheWorkersLive) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one CPU: nothing to pin";
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0u);
  SoftwareRasteriser::Target t;
  t.pixels = pixels.data();
  t.pitch = t.width = t.clipX1 = kW;
  t.height = t.clipY1 = kH;
  const std::vector<DrawBatch> batches = Scatter(Picture(), 3);
  {
    RasterBands bands(2);
    bands.Begin(t);
    for (const DrawBatch& b : batches) bands.AddBatch(b, Matrix2D(), kH, {});
    bands.End();
    ASSERT_EQ(bands.parallelFlushes(), 1);
    cpu_set_t during;
    ASSERT_EQ(sched_getaffinity(0, sizeof during, &during), 0);
    EXPECT_EQ(CPU_COUNT(&during), 1);
    EXPECT_TRUE(CPU_ISSET(sched_getcpu(), &during));
  }
  cpu_set_t after;
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

// The showcase (skeletons, a pool, fountain drops, a UI canvas, cached layers)
// rendered headless by one, three and four threads: byte for byte the same frames,
// before and after its still parts have become layers.
TEST(RasterBandsTest, TheShowcaseIsTheSameOnOneThreeAndFourThreads) {
  auto capture = [](int threads) {
    Time::Reset();
    Scene scene;
    auto& rs = RenderSystem::Of(scene);
    rs.UseHeadlessDevice(271, 483);
    rs.SetRasterThreads(threads);
    rs.rasterBands().ResetCounts();
    BuildShowcaseScene(scene);
    FrameLoop loop(scene);
    std::vector<Image> frames;
    for (int run : {3, 11, 10}) {  // frames 3, 14 and 24
      loop.RunFrames(run);
      Image img;
      EXPECT_TRUE(rs.device()->ReadPixels(img));
      frames.push_back(std::move(img));
    }
    EXPECT_GT(rs.lastLayerHits(), 0) << "layers in play";
    EXPECT_EQ(rs.rasterBands().parallelFlushes() > 0, threads > 1) << threads << " threads";
    return frames;
  };
  const std::vector<Image> one = capture(1);
  for (int threads : {3, 4}) {
    const std::vector<Image> many = capture(threads);
    ASSERT_EQ(many.size(), one.size());
    for (size_t f = 0; f < one.size(); ++f) EXPECT_EQ(many[f].pixels, one[f].pixels) << threads << " threads, capture " << f;
  }
}

}  // namespace
}  // namespace engine::testing
