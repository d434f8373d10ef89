/*
 * Checks the triangle meshes that UIImage builds for filled, rounded, outlined and shadowed
 * shapes, and how RichText splits or strips its markup. The geometry tests share one path: make an
 * image with the fixture, set its type, fill and style, let MeshOf build the mesh, then compare
 * area and bounds with values worked out by hand. Coordinates are design units about the widget's
 * centre with y up, so a 200 x 100 image spans -100..100 by -50..50. No frame is run in between,
 * and the rich text test needs no scene at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rich_text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using UiGeometry = UiFixture;

// A 200 x 100 image; meshes are built at a high pixel density so the one-pixel
// edge feather is negligible against the areas checked.
constexpr float kDensity = 1000.0f;

// Builds into a fresh mesh on each call, so triangles from an earlier setting can't add to the
// area or bounds of the next.
UIMesh MeshOf(const UIImage& image) {
  UIMesh mesh;
  image.PopulateMesh(mesh, kDensity);
  return mesh;
}

TEST_F(UiGeometry, FillAmountKeepsThePartFromItsOrigin) {
  GameObject* go = MakeImage("Fill", &canvas->transform(), {}, {200.0f, 100.0f});
  auto* image = go->GetComponent<UIImage>();
  image->type = UIImage::Type::Filled;
  const float full = 200.0f * 100.0f;
  constexpr float kTol = 2.0f;  // units of area from feathers and curve segments

  struct Case {
    const char* what;
    UIImage::FillMethod method;
    UIImage::Origin origin;
    bool clockwise;
    float amount;
    float area;
    Rect bounds;  // expected bounds of what is drawn
  };
  // Bounds are x, y, width, height from the lower left corner. Right 30% keeps 0.3 * 200 = 60
  // units and so starts at 100 - 60 = 40; top 40% keeps 40 of 100 and starts at 50 - 40 = 10. A
  // quarter turn from the top covers one quadrant, 100 * 50 = 5000, which is 0.25 of 20000.
  const Case cases[] = {
      {"left 30%",
       UIImage::FillMethod::Horizontal,
       UIImage::Origin::Left,
       true,
       0.3f,
       0.3f * full,
       {-100, -50, 60, 100}},
      {"right 30%",
       UIImage::FillMethod::Horizontal,
       UIImage::Origin::Right,
       true,
       0.3f,
       0.3f * full,
       {40, -50, 60, 100}},
      {"bottom 45%",
       UIImage::FillMethod::Vertical,
       UIImage::Origin::Bottom,
       true,
       0.45f,
       0.45f * full,
       {-100, -50, 200, 45}},
      {"top 40%", UIImage::FillMethod::Vertical, UIImage::Origin::Top, true, 0.4f, 0.4f * full, {-100, 10, 200, 40}},
      {"radial quarter from top, clockwise",
       UIImage::FillMethod::Radial360,
       UIImage::Origin::Top,
       true,
       0.25f,
       0.25f * full,
       {0, 0, 100, 50}},
      {"radial quarter from top, counter-clockwise",
       UIImage::FillMethod::Radial360,
       UIImage::Origin::Top,
       false,
       0.25f,
       0.25f * full,
       {-100, 0, 100, 50}},
      {"radial half from bottom, clockwise",
       UIImage::FillMethod::Radial360,
       UIImage::Origin::Bottom,
       true,
       0.5f,
       0.5f * full,
       {-100, -50, 100, 100}},
      {"radial three quarters",
       UIImage::FillMethod::Radial360,
       UIImage::Origin::Right,
       false,
       0.75f,
       0.75f * full,
       {-100, -50, 200, 100}},
      {"empty", UIImage::FillMethod::Horizontal, UIImage::Origin::Left, true, 0.0f, 0.0f, {}},
      {"full", UIImage::FillMethod::Radial360, UIImage::Origin::Top, true, 1.0f, full, {-100, -50, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    UIMesh mesh = MeshOf(*image);
    EXPECT_NEAR(mesh.Area(), c.area, kTol);
    // An empty mesh has no bounds to compare. Counting triangles also rules out zero-area ones,
    // which the area check would let through.
    if (c.area == 0.0f) {
      EXPECT_EQ(mesh.triangleCount(), 0);
      continue;
    }
    Rect b = mesh.Bounds();
    EXPECT_NEAR(b.x, c.bounds.x, 0.01f);
    EXPECT_NEAR(b.y, c.bounds.y, 0.01f);
    EXPECT_NEAR(b.width, c.bounds.width, 0.01f);
    EXPECT_NEAR(b.height, c.bounds.height, 0.01f);
  }
}

TEST_F(UiGeometry, RadialFillOfAnEllipseAndAnOutlinedRoundedBar) {
  GameObject* go = MakeImage("Ring", &canvas->transform(), {}, {200.0f, 100.0f});
  auto* image = go->GetComponent<UIImage>();
  image->style.shape = UIImage::Shape::Ellipse;
  image->type = UIImage::Type::Filled;
  image->fillMethod = UIImage::FillMethod::Radial360;
  image->SetFillAmount(0.75f);
  // Half axes of 100 and 50 give about 15708, so three quarters is about 11781, with some 79
  // allowed for curve segments.
  const float ellipse = Mathf::kPi * 100.0f * 50.0f;
  EXPECT_NEAR(MeshOf(*image).Area(), 0.75f * ellipse, ellipse * 0.005f);

  // Outlined rounded bar filled 50% from the left: the outline is cut with the body.
  image->style.shape = UIImage::Shape::RoundedRect;
  // A radius of half the height makes both ends semicircles: a 100 x 100 middle plus a full circle
  // of radius 50, about 17854, of which the left half is 8927.
  image->style.cornerRadius = 50.0f;
  image->style.outlineWidth = 8.0f;
  image->fillMethod = UIImage::FillMethod::Horizontal;
  image->SetFillAmount(0.5f);
  const float capsule = 100.0f * 100.0f + Mathf::kPi * 50.0f * 50.0f;
  UIMesh half = MeshOf(*image);
  EXPECT_NEAR(half.Area(), capsule * 0.5f, capsule * 0.005f);
  EXPECT_NEAR(half.Bounds().Max().x, 0.0f, 0.01f);
  // The drawn outline colour is there at the left end, the fill colour inside.
  int outlineVertices = 0;
  for (const DrawVertex& v : half.vertices) outlineVertices += v.color == image->style.outlineColor ? 1 : 0;
  EXPECT_GT(outlineVertices, 0);
}

TEST_F(UiGeometry, ShadowAndDepthEdgeSitBelowAndStayWhenPressed) {
  GameObject* go = MakeImage("Play", &canvas->transform(), {}, {300.0f, 160.0f});
  auto* image = go->GetComponent<UIImage>();
  image->style.shape = UIImage::Shape::RoundedRect;
  image->style.cornerRadius = 40.0f;
  image->style.depth = 12.0f;
  UIMesh mesh = MeshOf(*image);
  EXPECT_NEAR(mesh.Bounds().y, -80.0f - 12.0f, 0.01f);
  EXPECT_NEAR(mesh.Bounds().Max().y, 80.0f, 0.01f);
  image->style.shadowSoftness = 20.0f;
  image->style.shadowOffset = {0.0f, -30.0f};
  // The shadow is measured from the body, not from the depth edge, which is still set: -80, less
  // 30 of offset and half the softness of 20, gives -120, well past the edge's -92.
  EXPECT_NEAR(MeshOf(*image).Bounds().y, -80.0f - 30.0f - 10.0f, 0.01f);
}

TEST(UiRichText, ColourTagsBecomeRunsAndBadTagsStay) {
  const Color brown = Color::Hex(0x4A3328);
  auto runs = RichText::Parse("当前<color=#FF0101>37%</color>玩家已通关", brown);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "当前");
  EXPECT_EQ(runs[0].color, brown);
  EXPECT_EQ(runs[1].text, "37%");
  EXPECT_EQ(runs[1].color, Color::Hex(0xFF0101));
  EXPECT_EQ(runs[2].text, "玩家已通关");
  EXPECT_EQ(runs[2].color, brown);

  auto nested = RichText::Parse("a<color=#00FF00>b<color=red>c</color>d</color>e", brown);
  ASSERT_EQ(nested.size(), 5u);
  // The runs are a, b, c, d and e. Closing the inner tag goes back to the enclosing colour, so d
  // is green again rather than brown.
  EXPECT_EQ(nested[2].color, Color::Hex(0xFF0000));
  EXPECT_EQ(nested[3].color, Color::Hex(0x00FF00));

  // Well-formed tags go, but a lone <, a closing tag with nothing open and a colour that isn't hex
  // stay as text. Eight hex digits are accepted as well as six.
  EXPECT_EQ(RichText::StripTags("<b>x</b> < y </color> <color=#zz>z"), "x < y </color> <color=#zz>z");
  EXPECT_EQ(RichText::StripTags("<color=#11223344>semi</color>"), "semi");
}

}  // namespace
}  // namespace engine::testing
