/*
 * Checks the renderers and the drawing helpers below them, mostly by rendering a small scene and
 * reading single pixels. The fixture's camera maps 10 world units onto 100 pixels, so a position
 * in the picture can be worked out by hand from the shapes' coordinates. Other tests skip the
 * picture and inspect triangle indices, draw batches, text layouts or parse errors directly.
 * Sorting layers and the target frame rate are settings shared beyond one test, so the tests that
 * change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>

#include "engine/io/json_reader.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/vector_art.h"
#include "engine/render/vector_drawing.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using RenderersTest = RenderFixture;

// No triangle may have negative area and the areas must add up to the polygon's, so gaps or
// overlaps show as a wrong sum. The comb, for example, is a 5 x 1 base plus three teeth of 1 x 2,
// which makes 11.
TEST(VectorArtTest, EarClippingCoversTheAreaOfSimplePolygonsInEitherWinding) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    float area;
  };
  std::vector<Case> cases = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
      {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 11},
      {"collinear edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
  };
  // Taken by value, as the second pass reverses the points in place to get the opposite winding.
  for (Case c : cases) {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) std::reverse(c.points.begin(), c.points.end());
      std::vector<int> tri = VectorArt::Triangulate(c.points);
      ASSERT_EQ(tri.size() % 3, 0u) << c.name;
      float sum = 0.0f;
      for (size_t i = 0; i < tri.size(); i += 3) {
        Vector2 a = c.points[tri[i]], b = c.points[tri[i + 1]], d = c.points[tri[i + 2]];
        // Half the cross product of two edges, positive when the corners run counter-clockwise:
        // (0, 0), (2, 0), (2, 2) gives 4 / 2 = 2.
        float signedArea = Vector2::Cross(b - a, d - a) * 0.5f;
        // The small negative allowance lets through flat triangles, which the collinear edge may
        // produce, and rounding.
        EXPECT_GE(signedArea, -1e-6f) << c.name << ": triangles come out counter-clockwise";
        sum += signedArea;
      }
      EXPECT_NEAR(sum, c.area, 1e-4f) << c.name << (pass ? " reversed" : "");
    }
  }
  // Points on one line enclose no area, so the result is empty rather than a flat triangle.
  EXPECT_TRUE(VectorArt::Triangulate(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}}).empty());
}

// A circle of radius 1e300 reads as infinite: it gets the most segments, not a cast of
// infinity to int.
TEST(VectorArtTest, SegmentCountsStayInRangeForAnyRadius) {
  EXPECT_EQ(VectorArt::SegmentsFor(std::numeric_limits<float>::infinity()), 256);
  EXPECT_EQ(VectorArt::SegmentsFor(3e38f), 256);
  // NaN compares false with everything, so it can slip through a range check; here it has to end
  // at the lower limit of 8, as a negative radius does.
  EXPECT_EQ(VectorArt::SegmentsFor(std::numeric_limits<float>::quiet_NaN()), 8);
  EXPECT_EQ(VectorArt::SegmentsFor(-5.0f), 8);
}

TEST_F(RenderersTest, ConcavePolygonLeavesItsNotchEmpty) {
  std::vector<Vector2> notch = {{-4, -4}, {4, -4}, {4, 4}, {2, 4}, {2, -2}, {-2, -2}, {-2, 4}, {-4, 4}};
  // The points are captured by reference, which holds because Render runs the function while they
  // are still in scope.
  AddDrawer([&](DrawList& out, const Matrix2D& m) { VectorArt::FillPolygon(out, m, notch, Color::White()); });
  Image img = Render();
  // Pixel (50, 20) is world (0, 3). The notch spans x from -2 to 2 above y = -2, so a fill of the
  // outline's convex hull would paint it.
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 20), Color::Black()), 0);  // inside the notch
  EXPECT_EQ(ColorDistance(img.GetPixel(15, 20), Color::White()), 0);  // left prong
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 80), Color::White()), 0);  // base
}

TEST_F(RenderersTest, EdgesAreFeatheredAndGradientsInterpolate) {
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-5, -5, 10, 10}, 0,
                               Paint::Linear({-5, 0}, {5, 0}, Color::Black(), Color::White()));
    VectorArt::FillCircle(out, m, {0, 0}, 2.0f, Color::Red());
  });
  Image img = Render();
  EXPECT_LT(img.GetPixel(2, 90).r, 0.1f);
  EXPECT_GT(img.GetPixel(97, 90).r, 0.9f);
  // Pixel 25 is world x = -2.5, a quarter of the way along the gradient from -5 to 5. Row 90 is y
  // = -4, clear of the circle, whose radius is 2.
  EXPECT_NEAR(img.GetPixel(25, 90).r, 0.25f, 0.05f);
  // The circle's rim (radius 20 px) blends with what is under it.
  int partial = 0;
  for (int x = 60; x < 80; ++x) {
    Color c = img.GetPixel(x, 50);
    // Inside the circle green is 0, and outside it the grey gradient is at least 0.6 in this span.
    // A green value between the two limits can therefore come only from a blended rim pixel.
    if (c.r > 0.6f && c.g > 0.05f && c.g < 0.55f) ++partial;
  }
  EXPECT_GE(partial, 1);
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 50), Color::Red()), 0);
}

TEST_F(RenderersTest, AKeptTextLayoutFollowsEveryChangeOfTextStyleAndScale) {
  GameObject* go = scene.CreateGameObject("label");
  auto* label = go->AddComponent<TextMesh>();
  label->text = "Bath 1";
  label->style.size = 0.6f;
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"the text", [&] { label->text = "Bath 12"; }},
      {"the colour", [&] { label->style.color = Color::Hex(0xF25F5C); }},
      {"the size", [&] { label->style.size = 0.9f; }},
      {"the alignment and wrap", [&] {
         label->style.maxWidth = 1.2f;
         label->style.align = TextAlign::Right;
       }},
      {"the outline", [&] { label->style.outlineWidth = 0.05f; }},
      {"the scale on screen", [&] { go->transform().SetLocalScale({2.0f, 2.0f, 1.0f}); }},
  };
  // The changes add up: each case keeps those before it, and the same label draws throughout. A
  // layout kept from an earlier case would differ from the one DrawText makes afresh.
  for (const Case& c : cases) {
    c.apply();
    DrawList kept, fresh;
    // Both lists need the same pixel size, or their glyphs could differ for a reason other than
    // the change under test.
    kept.SetWorldPixelSize(camera->worldUnitsPerPixel());
    fresh.SetWorldPixelSize(camera->worldUnitsPerPixel());
    label->Draw(kept, *camera);
    TextRenderer::DrawText(fresh, label->text, label->style, go->transform().localToWorldMatrix(), label->pivot);
    // Two empty lists would compare equal, so the reference must hold something.
    ASSERT_FALSE(fresh.batches().empty()) << c.change;
    ExpectSameBatches(kept, fresh, c.change);
  }
}

TEST_F(RenderersTest, SortingLayerBeatsOrderAndOrderBeatsCallOrder) {
  SortingLayers::Define({"Background", "Default", "Foreground"});
  auto square = [](Color c) {
    return [c](DrawList& out, const Matrix2D& m) { VectorArt::FillRoundedRect(out, m, {-2, -2, 4, 4}, 0, c); };
  };
  auto* fore = AddDrawer(square(Color::Red()));
  fore->SetSortingLayerName("Foreground");
  // The lowest order of the three, yet red must win through its layer.
  fore->SetSortingOrder(-5);
  auto* high = AddDrawer(square(Color::Green()));
  high->SetSortingOrder(10);
  auto* low = AddDrawer(square(Color::Blue()));
  // Blue is added after green with a lower order, so drawing in the order of creation would
  // wrongly put it on top.
  low->SetSortingOrder(9);
  EXPECT_EQ(ColorDistance(Render().GetPixel(50, 50), Color::Red()), 0);
  fore->SetEnabled(false);
  EXPECT_EQ(ColorDistance(Render().GetPixel(50, 50), Color::Green()), 0);
  // The layer names outlive this test. The checks above are non-fatal, so this line is reached
  // even when one of them fails.
  SortingLayers::ResetToDefault();
}

TEST_F(RenderersTest, SpriteShowsATextureRegionTintedAndFlipped) {
  auto tex = std::make_shared<Texture2D>(4, 2);
  // Unfiltered texels keep the two halves pure, which the exact comparisons below need.
  tex->SetSmooth(false);
  for (int y = 0; y < 2; ++y) {
    tex->SetPixel(0, y, Color::Red());
    tex->SetPixel(1, y, Color::Red());
    tex->SetPixel(2, y, Color::Blue());
    tex->SetPixel(3, y, Color::Blue());
  }
  // The 0.5 is pixels per world unit: 4 / 0.5 = 8 wide, so the sprite covers pixels 10 to 90 and
  // changes colour at 50.
  auto sprite = Sprite::FromTexture(tex, 0.5f);  // 8 x 4 world units
  auto* sr = scene.CreateGameObject("sprite")->AddComponent<SpriteRenderer>();
  sr->SetSprite(sprite);
  Image img = Render();
  EXPECT_EQ(ColorDistance(img.GetPixel(25, 50), Color::Red()), 0);
  EXPECT_EQ(ColorDistance(img.GetPixel(75, 50), Color::Blue()), 0);
  sr->SetFlipX(true);
  sr->SetColor(Color(1, 1, 1, 1) * Color(0.5f, 0.5f, 0.5f, 1));
  img = Render();
  // Flipping brings blue to the left and the tint halves it. Half of 255 is not a whole step,
  // hence the tolerance of 2.
  EXPECT_LE(ColorDistance(img.GetPixel(25, 50), Color(0, 0, 0.5f)), 2);
  EXPECT_LE(ColorDistance(img.GetPixel(75, 50), Color(0.5f, 0, 0)), 2);
}

TEST_F(RenderersTest, LineRendererUsesLocalOrWorldSpaceAndBlendsColoursAlongItsLength) {
  auto* go = scene.CreateGameObject("line");
  // The offset tells the two spaces apart: world-space points ignore it and the line stays at y =
  // 0, while local ones move up to y = 3.
  go->transform().SetPosition({0, 3, 0});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
  line->SetWidth(1.0f);
  line->startColor = Color::Red();
  line->endColor = Color::Blue();
  Image img = Render();
  // Pixel 12 is 2 of 80 pixels along the line, so the blend has already moved by about 6 steps of
  // 255; 12 leaves room for that.
  EXPECT_LE(ColorDistance(img.GetPixel(12, 50), Color::Red()), 12);
  EXPECT_LE(ColorDistance(img.GetPixel(88, 50), Color::Blue()), 12);
  line->useWorldSpace = false;
  img = Render();
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 50), Color::Black()), 0);
  // Halfway along, red and blue are each near one half, so their sum is tested instead of either
  // channel.
  EXPECT_GT(img.GetPixel(50, 20).r + img.GetPixel(50, 20).b, 0.9f);  // y = 3 is 30 px above the centre
}

// A material's texture repeats along a line every tileLength world units (Tile) or
// spans it once (Stretch); a corner keeps the strip whole.
TEST_F(RenderersTest, AMaterialsTextureTilesAlongALine) {
  JsonReader reader("material/test", /*logErrors=*/false);
  auto material = std::make_shared<Material>();
  ASSERT_TRUE(Material::FromJson(nlohmann::json::parse(R"({"name": "Stripes", "tileLength": 2,
      "texture": {"size": [32, 8], "pattern": "stripes", "colors": ["#FF0000", "#0000FF"], "count": 2}})"),
                                 reader, *material))
      << reader.FirstError();
  ASSERT_NE(material->texture, nullptr);
  EXPECT_EQ(material->name, "Stripes");
  auto* line = scene.CreateGameObject("barrier")->AddComponent<LineRenderer>();
  line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
  line->SetWidth(1.0f);
  line->material = material;
  line->textureMode = LineTextureMode::Tile;
  // 10 px per unit, x = 0 at pixel 50: four repeats of red then blue.
  auto colourAt = [](const Image& img, float worldX, float worldY = 0.0f) {
    // World y points up and picture rows count down, hence the minus sign: y = 1 is row 40.
    return img.GetPixel(static_cast<int>(50 + worldX * 10), static_cast<int>(50 - worldY * 10));
  };
  Image img = Render();
  for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) EXPECT_LE(ColorDistance(colourAt(img, x), Color::Red()), 8) << x;
  for (float x : {-2.5f, -0.5f, 1.5f, 3.5f}) EXPECT_LE(ColorDistance(colourAt(img, x), Color::Blue()), 8) << x;
  EXPECT_EQ(ColorDistance(colourAt(img, 0.0f, 1.0f), Color::Black()), 0) << "outside the line's width";

  line->textureMode = LineTextureMode::Stretch;
  img = Render();
  // Both sample points were the other colour when tiled. Stretched, the red stripe fills x from -4
  // to 0 and the blue one 0 to 4, so the two modes cannot be confused.
  EXPECT_LE(ColorDistance(colourAt(img, -0.5f), Color::Red()), 8) << "one repeat over the whole length";
  EXPECT_LE(ColorDistance(colourAt(img, 2.5f), Color::Blue()), 8);

  // Round a corner: the second leg continues the distance of the first.
  line->textureMode = LineTextureMode::Tile;
  line->SetPositions({{-4, 2, 0}, {-1, 2, 0}, {-1, -3, 0}});
  img = Render();
  EXPECT_LE(ColorDistance(colourAt(img, -3.5f, 2.0f), Color::Red()), 8);
  // The first leg is 3 long and this point lies 0.5 down the second. 3.5 is 1.5 into a repeat of
  // 2, past the change to blue at 1; a distance restarted at the corner would give red.
  EXPECT_LE(ColorDistance(colourAt(img, -1.0f, 1.5f), Color::Blue()), 8)
      << "3.5 units along: the second half of a repeat";
  EXPECT_LE(ColorDistance(colourAt(img, -1.0f, -1.5f), Color::Red()), 8) << "6.5 units along";
  EXPECT_GT(ColorDistance(colourAt(img, -1.2f, 2.2f), Color::Black()), 100) << "the corner is covered";
  // A drawn stroke of many legs at a short repeat: every leg is painted (a coordinate
  // rounded past the end of a repeat once lost the whole strip).
  material->tileLength = 0.8f;
  const std::vector<Vector3> stroke = {{-4, 2, 0}, {-2, -1, 0}, {1, -1.5f, 0}, {3, 1, 0}, {3.5f, 3, 0}};
  line->SetPositions(stroke);
  img = Render();
  for (size_t i = 0; i + 1 < stroke.size(); ++i) {
    const Vector3 mid = (stroke[i] + stroke[i + 1]) * 0.5f;
    // The middle of a leg may fall on either stripe, so this asks just for paint, not for a
    // particular colour.
    EXPECT_GT(ColorDistance(colourAt(img, mid.x, mid.y), Color::Black()), 100) << "leg " << i;
  }

  const std::pair<const char*, const char*> bad[] = {
      {R"({"texture": {"pattern": "plaid", "colors": ["#FFFFFF"]}})",
       "m.json: /texture/pattern: unknown pattern 'plaid'"},
      {R"({"texture": {"pattern": "stripes", "colors": ["#FFFFFF"]}})",
       "m.json: /texture/colors: the stripes pattern needs 2"},
      {R"({"texture": {"size": [4096, 4], "colors": ["#FFFFFF"]}})", "m.json: /texture/size/0: 4096 is out of range"},
      {R"({"tileLength": 0})", "m.json: /tileLength: 0 is out of range"},
  };
  for (const auto& [text, message] : bad) {
    // A new reader for each input, so that FirstError belongs to this text and not to the one
    // before.
    JsonReader r("m.json", /*logErrors=*/false);
    Material m;
    EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(text), r, m));
    EXPECT_TRUE(r.FirstError().starts_with(message)) << r.FirstError();
  }
}

TEST_F(RenderersTest, TrailKeepsPointsByDistanceAndForgetsThemAfterItsTime) {
  auto* go = scene.CreateGameObject("comet");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  // Makes a frame last 0.1 s, so the trail's 0.5 s is about five frames.
  Time::setTargetFrameRate(10);
  for (int i = 0; i < 4; ++i) {
    go->transform().SetPosition({-3.0f + i * 0.2f, 0, 0});  // 0.2 per frame: below the minimum distance
    loop.RunFrame();
  }
  // Distance is measured from the last kept point, not from the last frame: 0.2 and 0.4 are too
  // near, 0.6 is far enough.
  EXPECT_EQ(trail->positionCount(), 2);  // at x = -3 and at -2.4 (0.6 away)
  for (int i = 0; i < 10; ++i) {
    // From here the object moves 0.6 per frame, more than the minimum, so the age of the points is
    // what limits their number.
    go->transform().SetPosition({-2.0f + i * 0.6f, 0, 0});
    loop.RunFrame();
  }
  // 0.5 s at 10 frames per second: the points of the last five frames or so remain.
  EXPECT_GE(trail->positionCount(), 5);
  EXPECT_LE(trail->positionCount(), 6);
  EXPECT_GT(trail->GetPosition(0).x, 0.0f);
  Image img = Render();
  EXPECT_GT(img.GetPixel(80, 50).r, 0.5f);   // the head, at x = 3.4
  EXPECT_LT(img.GetPixel(20, 50).r, 0.05f);  // long gone
  // Undoes the slow frame rate for the tests that run afterwards.
  Time::setTargetFrameRate(60);
}

TEST_F(RenderersTest, MeshDrawsItsTrianglesAndSkipsBadIndices) {
  auto* mr = scene.CreateGameObject("mesh")->AddComponent<MeshRenderer>();
  Mesh& mesh = mr->mesh();
  mesh.vertices = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
  mesh.colors = {Color::Red(), Color::Red(), Color::Green(), Color::Green()};
  // The last triangle names vertex 9 of 4. It has to be dropped alone, with the two before it
  // still drawn.
  mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 2, 9};
  Image img = Render();
  // Row 88 is y = -3.8, slightly above the red edge at -4, so a little green is already mixed in.
  EXPECT_LE(ColorDistance(img.GetPixel(50, 88), Color::Red()), 40);
  EXPECT_LE(ColorDistance(img.GetPixel(50, 12), Color::Green()), 40);
  EXPECT_EQ(ColorDistance(img.GetPixel(3, 50), Color::Black()), 0);
}

TEST_F(RenderersTest, APictureStretchedOverOneQuadIsDrawnFilteredAsAQuad) {
  // A red and a blue texel stretched over the view, as the liquid surface is: as a
  // quad the middle blends the two; any other mesh stays triangles of nearest texels.
  auto picture = std::make_shared<Texture2D>(2, 1);
  picture->SetPixel(0, 0, Color::Red());
  picture->SetPixel(1, 0, Color::Blue());
  auto* mr = scene.CreateGameObject("surface")->AddComponent<MeshRenderer>();
  // Scales the unit square to the 10 x 10 units the camera sees, putting the border between the
  // two texels at the centre of the picture.
  mr->transform().SetLocalScale({10, 10, 1});
  mr->SetTexture(picture);
  Mesh& mesh = mr->mesh();
  mesh.vertices = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
  mesh.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  DrawList list;
  mr->Draw(list, *camera);
  // Looks at the batch itself first; the picture below then shows that a quad batch really is
  // filtered.
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_TRUE(list.batches()[0].quads);
  auto& rs = RenderSystem::Of(scene);
  rs.UseHeadlessDevice(100, 100);  // drawn by the CPU, as on a machine without a GPU
  rs.OnRender();
  Image img;
  ASSERT_TRUE(rs.device()->ReadPixels(img));
  const Color middle = img.GetPixel(50, 50);
  // With nearest texels one of these two channels would be 0, so both being well above it proves
  // the blend.
  EXPECT_GT(middle.r, 0.3f);
  EXPECT_GT(middle.b, 0.3f);

  mesh.triangles = {0, 2, 1, 0, 3, 2};  // the same square wound the other way
  DrawList triangles;
  mr->Draw(triangles, *camera);
  EXPECT_FALSE(triangles.batches()[0].quads);
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  mesh.colors = {Color::White(), Color::White(), Color::Red(), Color::Red()};
  DrawList coloured;
  mr->Draw(coloured, *camera);
  EXPECT_FALSE(coloured.batches()[0].quads) << "vertex colours vary across a quad batch's one colour";
}

TEST(VectorDrawingTest, ReadsJsonAndNamesThePathOfAnError) {
  auto j = nlohmann::json::parse(R"({"shapes": [
      {"type": "circle", "center": [0, 1], "radius": 0.5, "fill": "#FFE3C2", "outline": "#5A3E36"},
      {"type": "roundedRect", "rect": [-1, -1, 2, 1], "radius": 0.2,
       "gradient": {"from": [0, 0], "to": [0, -1], "colors": ["#5CCB5F", "#3E9E41"]}}]})");
  JsonReader reader("art.json", /*logErrors=*/false);
  VectorDrawing s;
  ASSERT_TRUE(VectorDrawing::FromJson(j, reader, s)) << reader.FirstError();
  ASSERT_EQ(s.elements().size(), 2u);
  // The JSON gives an outline colour but no width, so this is the default.
  EXPECT_FLOAT_EQ(s.elements()[0].outlineWidth, 0.04f);
  EXPECT_EQ(s.elements()[1].fill.kind, Paint::Kind::Linear);
  Rect b = s.Bounds();
  // The circle is the highest shape: centre 1 + radius 0.5 + half the outline, 0.02, makes 1.52.
  // The rectangle's top is at y = 0.
  EXPECT_NEAR(b.y + b.height, 1.52f, 1e-4f);
  const std::pair<const char*, const char*> bad[] = {
      {R"({"shapes": [{"type": "circle"}, {"type": "blob"}]})",
       "art.json: /shapes/1/type: unknown shape type \"blob\""},
      {R"({"shapes": [{"type": "circle", "radius": 1e300}]})", "art.json: /shapes/0/radius: 1e+300 is out of range"},
      {R"({"shapes": [{"type": "polygon", "points": [[0, 0], [1]]}]})",
       "art.json: /shapes/0/points/1: expected [x, y]"},
      {R"({"shapes": [{"type": "circle", "fill": "red"}]})", "art.json: /shapes/0/fill: expected a colour"},
  };
  for (const auto& [text, message] : bad) {
    JsonReader r("art.json", /*logErrors=*/false);
    VectorDrawing d;
    // Each message carries the path to the offending value, counting array elements from 0, so the
    // second shape is /shapes/1.
    EXPECT_FALSE(VectorDrawing::FromJson(nlohmann::json::parse(text), r, d));
    EXPECT_TRUE(r.FirstError().starts_with(message)) << r.FirstError();
  }
}

TEST(TextRendererTest, LaysOutLatinAndChineseAndWrapsAtTheWidth) {
  TextStyle style;
  style.size = 20.0f;
  TextLayout one = TextRenderer::Layout("Bath time", style, 1.0f);
  // Fatal, since without a font there are no glyphs and the later checks would say nothing about
  // layout.
  ASSERT_FALSE(one.quads.empty()) << "no font: install fonts-wqy-microhei";
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_EQ(one.quads.size(), 8u);  // the space draws nothing
  TextLayout zh = TextRenderer::Layout("洗澡时间到了", style, 1.0f);
  EXPECT_EQ(zh.quads.size(), 6u);
  EXPECT_NEAR(zh.size.x, 6 * 20.0f, 6.0f);  // CJK glyphs are one em wide

  style.maxWidth = 70.0f;
  TextLayout wrapped = TextRenderer::Layout("Bath time for kittens", style, 1.0f);
  EXPECT_GE(wrapped.lineCount, 3);
  // 4 + 4 + 3 + 7 letters.
  EXPECT_EQ(wrapped.quads.size(), 18u);  // every letter kept, the breaking spaces dropped
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 70.0f);
  TextLayout zhWrapped = TextRenderer::Layout("洗澡时间到了。", style, 1.0f);
  // Three glyphs of 20 fit into 70, so seven characters would split 3, 3 and 1 and leave the full
  // stop alone. Taking the character before it along still makes three lines, the last wider than
  // one glyph.
  EXPECT_EQ(zhWrapped.lineCount, 3);
  // The full stop stays with the character before it.
  EXPECT_GT(zhWrapped.lineWidths.back(), 20.0f);

  TextLayout lines = TextRenderer::Layout("a\nb", TextStyle{}, 40.0f);
  EXPECT_EQ(lines.lineCount, 2);
}

TEST(TextRendererTest, RunsKeepTheirColoursAndOutlinesComeFirst) {
  TextStyle style;
  style.size = 24.0f;
  style.outlineWidth = 2.0f;
  std::vector<TextRun> runs = {{"ab", Color::Red()}, {"c", Color::Blue()}};
  TextLayout layout = TextRenderer::Layout(runs, style, 1.0f);
  // Three letters with an outline and a fill quad each: 0 to 2 are the outlines, 3 to 5 the fills
  // in text order.
  ASSERT_EQ(layout.quads.size(), 6u);
  EXPECT_TRUE(layout.quads[0].outline);
  EXPECT_FALSE(layout.quads[3].outline);
  EXPECT_EQ(layout.quads[3].color, Color::Red());
  EXPECT_EQ(layout.quads[5].color, Color::Blue());
  // The first three bytes encode one character. 0xFF cannot occur in UTF-8, so it becomes the
  // replacement character instead of vanishing or ending the text.
  EXPECT_EQ(TextRenderer::DecodeUtf8("\xE6\xB4\x97\xFF"), std::u32string(U"洗\uFFFD"));
}

}  // namespace
}  // namespace engine::testing
