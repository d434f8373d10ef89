#include <gtest/gtest.h>

#include "engine/render/art_atlas.h"
#include "engine/render/disc_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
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
  /// A textured quad over rect (world units), the whole texture on it.
  static void AddQuad(DrawList& out, const std::shared_ptr<Texture>& texture, const Rect& r) {
    DrawBatch& b = out.QuadBatch(texture);
    const int tl = b.AddVertex({r.x, r.y + r.height}, Color::White(), {0, 0});
    b.AddVertex({r.x + r.width, r.y + r.height}, Color::White(), {1, 0});
    b.AddVertex({r.x + r.width, r.y}, Color::White(), {1, 1});
    b.AddVertex({r.x, r.y}, Color::White(), {0, 1});
    b.AddTriangle(tl, tl + 1, tl + 2);
    b.AddTriangle(tl, tl + 2, tl + 3);
  }
  static std::shared_ptr<Texture2D> Plain(Color c) {
    auto t = std::make_shared<Texture2D>(8, 8);
    t->Fill(c);
    return t;
  }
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

TEST_F(RetainedDrawingTest, APictureQuadBetweenChangingDrawingIsALayerWhenLargeAndDrawnWhenTiny) {
  // Two triangles each: what decides is the area they cover (10 pixels a unit).
  struct Case {
    float side;  // units
    bool layer;
  } cases[] = {{4.0f, true}, {0.4f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    auto picture = Plain(Color::Hex(0x4FA9F7));
    float x = -4.0f;
    LambdaRenderer* drawers[] = {
        AddDrawer([&x](DrawList& out, const Matrix2D& m) {
          VectorArt::FillCircle(out, m, {x, 3.0f}, 0.8f, Color::Hex(0xF25F5C));
        }),
        AddDrawer([&](DrawList& out, const Matrix2D&) {
          AddQuad(out, picture, {-c.side * 0.5f, -c.side * 0.5f, c.side, c.side});
        }),
        AddDrawer([&x](DrawList& out, const Matrix2D& m) {
          VectorArt::FillCircle(out, m, {-x, -3.5f}, 0.8f, Color::Hex(0x5CCB5F));
        })};
    drawers[1]->SetSortingOrder(1);
    drawers[2]->SetSortingOrder(2);
    for (int frame = 0; frame <= LayerCache::kSteadyFrames; ++frame) {
      x += 0.3f;
      Frame();
    }
    EXPECT_EQ(rs().lastLayerBuilds(), c.layer ? 1 : 0);
    for (int frame = 0; frame < 3; ++frame) {
      x += 0.3f;
      const Image img = Frame();
      EXPECT_EQ(rs().lastLayerHits(), c.layer ? 1 : 0);
      EXPECT_EQ(rs().lastLayerBuilds(), 0);
      EXPECT_LE(ColorDistance(img.GetPixel(50, 50), Color::Hex(0x4FA9F7)), 2);
    }
    for (LambdaRenderer* d : drawers) scene.DestroyImmediate(&d->gameObject());
  }
}

TEST_F(RetainedDrawingTest, ATextureFilledAnewUnderTheSameQuadIsShownAsItIsNow) {
  // The quad's vertices never change, and it sits in a run with a large steady
  // shape: only the texture's contents say that the run is not what it was.
  auto picture = Plain(Color::Black());
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-4.5f, 1.0f, 9.0f, 3.0f}, 0.5f, Color::Hex(0xFFB23F));
  });
  AddDrawer([&](DrawList& out, const Matrix2D&) { AddQuad(out, picture, {-2.0f, -3.0f, 4.0f, 3.0f}); })
      ->SetSortingOrder(1);
  float x = -4.0f;
  AddDrawer([&x](DrawList& out, const Matrix2D& m) { VectorArt::FillCircle(out, m, {x, -4.0f}, 0.5f, Color::Hex(0xF25F5C)); })
      ->SetSortingOrder(2);
  for (int frame = 0; frame < 2 * LayerCache::kSteadyFrames; ++frame) {
    const Color now = frame % 2 == 0 ? Color::Hex(0x5CCB5F) : Color::Hex(0x4FA9F7);
    picture->Fill(now);
    x += 0.2f;
    const Image img = Frame();
    EXPECT_LE(ColorDistance(img.GetPixel(50, 65), now), 2) << "frame " << frame;
  }
  EXPECT_EQ(rs().lastLayerHits(), 1) << "the steady card is still a layer of its own";
}

TEST_F(RetainedDrawingTest, ANeighbourHoldingStillForAFrameLeavesTheLayersAroundIt) {
  // A drop that rests on the odd frame (no physics step in it) between two steady
  // shapes: the shapes stay layers and nothing is rebuilt.
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    for (int i = 0; i < 5; ++i)
      VectorArt::FillCircle(out, m, {-4.0f + 2.0f * static_cast<float>(i), 3.0f}, 0.9f, Color::Hex(0x4FA9F7));
  });
  float x = -4.0f;
  AddDrawer([&x](DrawList& out, const Matrix2D& m) { VectorArt::FillCircle(out, m, {x, 0.0f}, 0.8f, Color::Hex(0xF25F5C)); })
      ->SetSortingOrder(1);
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-2.0f, -3.5f, 4.0f, 2.0f}, 0.4f, Color::Hex(0xFFB23F));
  })->SetSortingOrder(2);
  int frame = 0;
  auto step = [&] {
    if (++frame % 4 != 0) x += 0.1f;
    return Frame();
  };
  while (frame < LayerCache::kSteadyFrames + 4) step();
  for (int n = 0; n < 12; ++n) {
    const Image cached = step();
    EXPECT_EQ(rs().lastLayerHits(), 2) << "frame " << frame;
    EXPECT_EQ(rs().lastLayerBuilds(), 0) << "frame " << frame;
    if (n == 11) {
      rs().layers().SetEnabled(false);
      EXPECT_LE(MaxDifference(cached, Frame()), 2);
      rs().layers().SetEnabled(true);
    }
  }
}

TEST_F(RetainedDrawingTest, ABadgeChangingNowAndThenRemakesOnlyItselfNotTheCardsAroundIt) {
  // Two cards with a badge between them that changes colour every 20 frames (a
  // countdown's number): once the cards are layers of their own, each change costs
  // one small layer for the badge when it holds still again, and nothing else.
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-4.5f, 1.0f, 9.0f, 3.5f}, 0.5f, Color::Hex(0xFFB23F));
  });
  int frame = 0;
  AddDrawer([&frame](DrawList& out, const Matrix2D& m) {
    VectorArt::FillCircle(out, m, {0.0f, 0.0f}, 0.6f, (frame / 20) % 2 ? Color::Hex(0x5CCB5F) : Color::Hex(0x4FA9F7));
  })->SetSortingOrder(1);
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-4.5f, -4.5f, 9.0f, 3.5f}, 0.5f, Color::Hex(0xF25F5C));
  })->SetSortingOrder(2);
  for (; frame < 40; ++frame) Frame();  // one change made the cards layers of their own
  for (int cycle = 0; cycle < 3; ++cycle) {
    int builds = 0;
    for (int n = 0; n < 20; ++n, ++frame) {
      Frame();
      builds += rs().lastLayerBuilds();
      EXPECT_GE(rs().lastLayerHits(), 2) << "frame " << frame;
    }
    EXPECT_EQ(builds, 1) << "cycle " << cycle;
  }
  rs().layers().SetEnabled(false);
  const Image direct = Frame();
  rs().layers().SetEnabled(true);
  EXPECT_LE(MaxDifference(Frame(), direct), 2);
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

TEST_F(RetainedDrawingTest, NewArtPackedOntoAPageLeavesTheLayersDrawnFromIt) {
  // A steady badge from the art atlas, a disc moving over it, and later a new piece
  // of art rasterised onto the same page: the badge's layer stays as it was.
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-4.5f, 1.0f, 9.0f, 3.0f}, 0.5f, Color::Hex(0xFFB23F));
  });
  VectorDrawing badge;
  badge.Circle({0, 0}, 2.0f, Color::Hex(0x5CCB5F), 0.08f);
  scene.CreateGameObject("badge")->AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromShape(badge));
  float x = -4.0f;
  AddDrawer([&x](DrawList& out, const Matrix2D& m) { VectorArt::FillCircle(out, m, {x, -4.0f}, 0.5f, Color::Hex(0xF25F5C)); })
      ->SetSortingOrder(1);
  for (int frame = 0; frame < 2 * LayerCache::kSteadyFrames; ++frame, x += 0.2f) Frame();
  // The badge's art may settle a frame after the card: then they are two layers.
  const int hits = rs().lastLayerHits();
  ASSERT_GE(hits, 1);
  const int pages = rs().art()->pageCount();

  VectorDrawing star;
  star.Circle({0, 0}, 0.5f, Color::Hex(0xFFC53D), 0.05f);
  GameObject* late = scene.CreateGameObject("star");
  late->transform().SetPosition({3.0f, 3.0f, 0.0f});
  auto* lateSprite = late->AddComponent<SpriteRenderer>();
  lateSprite->SetSprite(Sprite::FromShape(star));
  lateSprite->SetSortingOrder(2);
  for (int frame = 0; frame < 3; ++frame, x += 0.2f) {
    Frame();
    EXPECT_EQ(rs().lastLayerHits(), hits) << "frame " << frame;
    EXPECT_EQ(rs().lastLayerBuilds(), 0) << "frame " << frame;
  }
  EXPECT_EQ(rs().art()->rasterised(), 2);
  EXPECT_EQ(rs().art()->pageCount(), pages) << "the star went onto the badge's page";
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

TEST_F(RetainedDrawingTest, DiscsStampTheQuadsThatOneDrawEachWouldAppend) {
  // Sizes change along the list, one disc is clear, one has no size, and one is so
  // large on screen that the atlas refuses it and it is drawn as vectors between
  // the quads.
  auto* drops = scene.CreateGameObject("drops")->AddComponent<DiscRenderer>();
  drops->transform().SetPosition({0.5f, -0.25f, 0.0f});
  drops->transform().SetLocalRotation(30.0f);
  drops->transform().SetLocalScale({1.5f, -1.0f, 1.0f});
  const float sizes[] = {0.15f, 0.15f, 0.3f, 0.15f, 40.0f, 0.15f, 0.15f, 0.3f, 0.0f, 0.15f};
  for (int i = 0; i < 10; ++i) {
    const float alpha = i == 6 ? 0.0f : 0.5f + 0.05f * static_cast<float>(i);
    drops->discs.push_back({{-3.0f + 0.6f * static_cast<float>(i), 0.1f * static_cast<float>(i)},
                            sizes[i],
                            Color::Hex(0x3FB8F5, alpha)});
  }
  auto begin = [this](DrawList& list) {
    list.SetWorldPixelSize(camera->worldUnitsPerPixel());
    list.SetArt(rs().art());
    list.SetKey(0, 0);
  };
  DrawList stamped, oneByOne;
  begin(stamped);
  drops->Draw(stamped, *camera);
  begin(oneByOne);
  const Matrix2D world = drops->transform().localToWorldMatrix();
  const VectorDrawing& art = drops->art();
  for (const DiscRenderer::Disc& d : drops->discs) {
    if (d.color.a <= 0.0f || d.size <= 0.0f) continue;
    const Matrix2D m = world * Matrix2D{d.size, 0.0f, 0.0f, d.size, d.centre.x, d.centre.y};
    if (!rs().art()->Draw(oneByOne, art.id(), m, d.color, [&art](DrawList& l, const Matrix2D& at) { art.Draw(l, at); }))
      art.Draw(oneByOne, m, d.color);
  }

  ASSERT_EQ(stamped.batches().size(), 3u) << "quads, the large disc's vectors, quads";
  EXPECT_EQ(rs().art()->rasterised(), 2) << "one picture per shown size";
  ExpectSameBatches(stamped, oneByOne, "stamped against one by one");
  EXPECT_TRUE(stamped.batches()[0].quads);
  EXPECT_EQ(stamped.batches()[0].triangleCount(), 2 * 4) << "two quads of each size before the large disc";
  EXPECT_FALSE(stamped.batches()[1].quads);
}

}  // namespace
}  // namespace engine::testing
