// Masks and letter spacing on real scene objects: the shape mask's alpha-0 interior,
// feathered rim and painted sprite, the open edge chain it builds from the outline,
// the concave-hull steps, the cut-out fan, the irregular mask's default mask and the
// spacing of a text's letters, the last two also from templates.
#include <gtest/gtest.h>

#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/templates/templates.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "game/tool/dynamic_mask_generator.h"
#include "game/tool/irregular_mask.h"
#include "game/tool/shape_mask_generator.h"
#include "game/tool/show_screan.h"
#include "game/tool/simple_text_spacing.h"
#include "game/tool/test_shape.h"
#include "engine/render/camera.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using engine::Color;
using engine::Vector2;

// Texture2D keeps 8 bits a channel.
constexpr float kByte = 1.0f / 255.0f;

// The control point is passed explicitly and is (0, 0) unless given, unlike an outline point read
// from a template, which defaults to (0.2, 0.2).
ShapePoint Corner(float x, float y, PointType type = PointType::Straight, Vector2 control = {}) {
  return {{x, y}, control, type};
}

// Builds masked sprites for the tests. A test sets the outline and any other fields first and then
// runs one frame, during which the mask texture, the painted sprite and the edge chain are made.
class ShapeMaskTest : public GameFixture {
 protected:
  /// A 512 x 512 px picture at 100 px per unit: world bounds [-2.56, 2.56] both ways.
  ShapeMaskGenerator* Masked(std::vector<ShapePoint> outline) {
    engine::GameObject* go = scene.CreateGameObject("Masked");
    auto picture = std::make_shared<engine::Texture2D>(512, 512);
    picture->Fill(Color{0.2f, 0.6f, 0.9f, 1.0f});
    // The sprite gives the mask its world bounds: 512 px at 100 px per unit is 5.12 units, or 2.56
    // to each side of the centre.
    go->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromTexture(picture));
    auto* mask = go->AddComponent<ShapeMaskGenerator>();
    mask->sourceTexture = picture;
    mask->customShapePoints = std::move(outline);
    return mask;
  }
  /// A mask pixel by the mask's own rows (y up from the bottom).
  static float AlphaUp(const ShapeMaskGenerator& m, int x, int y) {
    // GetPixel counts rows from the other end, so y is flipped: in a mask 512 high, y = 0 reads
    // row 511 and y = 511 reads row 0.
    return m.maskTexture->GetPixel(x, m.maskTexture->height() - 1 - y).a;
  }
};

TEST_F(ShapeMaskTest, InteriorIsClearOutsideStaysWhiteAndOnlyTheOneRingIsFeathered) {
  // The square (-1.28, -1.28)..(1.28, 1.28) is pixels 128..384 of 512.
  ShapeMaskGenerator* mask =
      Masked({Corner(-1.28f, -1.28f), Corner(1.28f, -1.28f), Corner(1.28f, 1.28f), Corner(-1.28f, 1.28f)});
  loop.RunFrame();
  ASSERT_NE(mask->maskTexture, nullptr);
  EXPECT_EQ(mask->maskTexture->width(), 512);
  EXPECT_FLOAT_EQ(mask->maskColor.a, 0.0f);
  EXPECT_FLOAT_EQ(AlphaUp(*mask, 256, 256), 0.0f);
  EXPECT_FLOAT_EQ(AlphaUp(*mask, 200, 300), 0.0f);
  // This point is near a corner and far from the square, so it is outside whichever way the rows
  // are counted.
  const Color outside = mask->maskTexture->GetPixel(10, 10);
  EXPECT_FLOAT_EQ(outside.r, 1.0f);
  EXPECT_FLOAT_EQ(outside.a, 1.0f);
  // Left rim: pixel 127 touches the fill at distance 1 (alpha 0.2); pixel 126 is untouched.
  EXPECT_NEAR(AlphaUp(*mask, 127, 256), 0.2f, kByte);
  EXPECT_FLOAT_EQ(AlphaUp(*mask, 126, 256), 1.0f);
  // Diagonal rim pixel: nearest fill at sqrt(2), alpha about 0.28.
  EXPECT_NEAR(AlphaUp(*mask, 127, 127), std::sqrt(2.0f) / 5.0f, kByte);
  // Every rim pixel lies between 0.2 and 0.29.
  for (int y = 100; y < 400; ++y)
    for (int x = 100; x < 400; ++x) {
      // The scanned area, 100 to 399 both ways, holds the whole square with a margin, so all four
      // rims and corners are visited.
      const float a = AlphaUp(*mask, x, y);
      // Fully clear and fully white pixels are passed over; what is left is the ring, whose
      // largest alpha is sqrt(2) / 5, about 0.283.
      if (a > 0.0f && a < 1.0f) {
        EXPECT_TRUE(a >= 0.199f && a <= 0.29f) << x << "," << y << " " << a;
      }
    }

  // The sprite now draws the source with the hole cut out.
  auto* renderer = mask->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(renderer->material(), nullptr);
  EXPECT_EQ(renderer->material()->shader, "Custom/ShapeMask");
  ASSERT_NE(renderer->painted(), nullptr);
  // The painted texture is separate from the mask: its alpha is 0 in the hole, while outside it
  // the picture's own colour shows.
  EXPECT_FLOAT_EQ(renderer->painted()->GetPixel(256, 256).a, 0.0f);
  const Color kept = renderer->painted()->GetPixel(20, 20);
  // Blue was filled as 0.9, which 8 bits cannot hold exactly, hence the tolerance.
  EXPECT_NEAR(kept.b, 0.9f, 0.01f);
  EXPECT_FLOAT_EQ(kept.a, 1.0f);
}

TEST_F(ShapeMaskTest, WithoutFeatherTheRimIsHardAndTwoPointsLeaveAllWhite) {
  ShapeMaskGenerator* hard = Masked({Corner(-1.28f, -1.28f), Corner(1.28f, -1.28f), Corner(0.0f, 1.28f)});
  // Feather is set before the frame that generates the mask, so the first mask is already made
  // with a hard rim.
  hard->maskFeather = 0.0f;
  ShapeMaskGenerator* two = Masked({Corner(-1.0f, -1.0f), Corner(1.0f, 1.0f)});
  loop.RunFrame();
  for (int y = 0; y < 512; y += 3)
    for (int x = 0; x < 512; x += 3) {
      const float a = AlphaUp(*hard, x, y);
      // Without feather no pixel may hold a value between clear and white. The loop samples every
      // third pixel each way.
      EXPECT_TRUE(a == 0.0f || a == 1.0f) << x << "," << y;
      // Two points enclose no area, so nothing is cut out of this mask.
      EXPECT_FLOAT_EQ(AlphaUp(*two, x, y), 1.0f);
    }
  // Pixel (256, 200) is (0, -0.56) in world units, well inside the triangle. Without this check an
  // entirely white mask would also pass the loop above.
  EXPECT_FLOAT_EQ(AlphaUp(*hard, 256, 200), 0.0f);
  EXPECT_EQ(two->GetComponent<engine::EdgeCollider2D>(), nullptr);
}

TEST_F(ShapeMaskTest, EdgeChainClimbsTheLeftSideRunsTheOutlineAndComesDownTheRight) {
  // A dip: its Bézier corner's end repeats the next corner and is removed again.
  ShapeMaskGenerator* mask = Masked({Corner(-1.0f, 2.56f), Corner(-0.5f, 0.0f, PointType::Bezier, {0.0f, -1.0f}),
                                     Corner(0.5f, 0.0f), Corner(1.0f, 2.56f)});
  // Four segments sample the curve at t = 0.25, 0.5, 0.75 and 1; the last sample falls on the next
  // corner, (0.5, 0).
  mask->bezierSegments = 4;
  engine::GameObject& go = mask->gameObject();
  // The polygon collider and rigid body are put there beforehand to show that generating the edge
  // chain removes both from the object.
  go.AddComponent<engine::PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {0, 1}});
  go.AddComponent<engine::RigidBody2D>();
  loop.RunFrame();
  EXPECT_EQ(go.GetComponent<engine::PolygonCollider2D>(), nullptr);
  EXPECT_EQ(go.GetComponent<engine::RigidBody2D>(), nullptr);
  // Generated twice on the first frame; the second chain replaces the first.
  ASSERT_EQ(go.GetComponents<engine::EdgeCollider2D>().size(), 1u);
  // This refers to the collider's own list, so it is good only while that collider exists.
  const std::vector<Vector2>& chain = go.GetComponent<engine::EdgeCollider2D>()->points();
  // 4 sides + 4 corners + 3 new Bézier points (the 4th repeats (0.5, 0)); the two top
  // corners (±1, 2.56) lie on the top edge but apart from the bounds' corners.
  ASSERT_EQ(chain.size(), 11u);
  // The chain is open. It starts at the bounds' lower left, climbs to the upper left, follows the
  // outline, passes the upper right and ends at the lower right, with no edge along the bottom.
  EXPECT_EQ(chain[0], Vector2(-2.56f, -2.56f));
  EXPECT_EQ(chain[1], Vector2(-2.56f, 2.56f));
  EXPECT_EQ(chain[2], Vector2(-1.0f, 2.56f));
  EXPECT_EQ(chain[3], Vector2(-0.5f, 0.0f));
  // This is the quadratic Bézier formula at t = 0.25: 0.5625 * -0.5 for the start, 0 for the
  // control point and 0.0625 * 0.5 for the end, which makes -0.25.
  EXPECT_NEAR(chain[4].x, 0.75f * 0.75f * -0.5f + 2 * 0.25f * 0.75f * 0.0f + 0.0625f * 0.5f, 1e-5f);
  // Indices 4 to 6 hold the three samples between the corners. The fourth sample equalled this
  // corner, so the point appears once.
  EXPECT_EQ(chain[7], Vector2(0.5f, 0.0f));
  EXPECT_EQ(chain[8], Vector2(1.0f, 2.56f));
  EXPECT_EQ(chain[9], Vector2(2.56f, 2.56f));
  EXPECT_EQ(chain[10], Vector2(2.56f, -2.56f));
  // The logged count is taken before the repeat is removed: 4 corners, 4 curve samples and 4
  // bounds corners make 12, one more than the final chain.
  EXPECT_TRUE(log.Contains("discretePoints！12"));
}

TEST_F(ShapeMaskTest, WithoutASpriteTheMaskStaysWhiteAndTheErrorIsLogged) {
  engine::GameObject* go = scene.CreateGameObject("Bare");
  auto* mask = go->AddComponent<ShapeMaskGenerator>();
  // Three points are a valid outline, so it is the absent sprite renderer, not the shape, that
  // leaves the mask uncut.
  mask->customShapePoints = {Corner(0, 0), Corner(1, 0), Corner(0, 1)};
  loop.RunFrame();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "找不到SpriteRenderer组件！"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "找不到Renderer组件！"));
  // The mask texture is still created, so code that reads it finds a white mask rather than null.
  EXPECT_FLOAT_EQ(mask->maskTexture->GetPixel(3, 3).a, 1.0f);
  EXPECT_EQ(go->GetComponent<engine::EdgeCollider2D>(), nullptr);
}

// The hull steps are static functions of their arguments, so these checks need no scene or
// fixture.
TEST(ShapeMaskHull, PivotingInsertsNearPointsAndTouchingIsNoCrossing) {
  using M = ShapeMaskGenerator;
  // The two diagonals cross at (1, 1), inside both segments, which is the case that counts as an
  // intersection.
  EXPECT_TRUE(M::DoLinesIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_FALSE(M::DoLinesIntersect({0, 0}, {2, 0}, {1, 0}, {1, 2}));  // touching
  EXPECT_FALSE(M::DoLinesIntersect({0, 0}, {1, 0}, {2, 0}, {3, 0}));  // collinear, apart
  // The distance is to the segment, not to the endless line. The nearest point to (3, 1) is the
  // end (2, 0), giving sqrt(1 + 1); the endless line would give 1.
  EXPECT_FLOAT_EQ(M::PointToLineDistance({3, 1}, {0, 0}, {2, 0}), std::sqrt(2.0f));
  // The second point is 0.0005 from the first, within the 0.001 tolerance, and the last repeats
  // the first although they are not neighbours. Both go, leaving (0, 0) and (1, 0).
  EXPECT_EQ(M::RemoveDuplicatePoints({{0, 0}, {0.0005f, 0}, {1, 0}, {0, 0}}, 0.001f).size(), 2u);
  // A point just inside the bottom edge of a triangle is pivoted in; a far one is not.
  const std::vector<Vector2> tri{{0, 0}, {0.6f, 0}, {0.3f, 1}};
  // The point (0.3, 0.1) sees the bottom edge at about 18 degrees from either end, inside the
  // allowed 10 to 170. The candidate (0, 0) is already a corner of the triangle and must not be
  // added again.
  std::vector<Vector2> hull = M::BallPivotingAlgorithm(tri, {{0, 0}, {0.3f, 0.1f}, {0.3f, 0.6f}}, 0.5f);
  ASSERT_EQ(hull.size(), 4u);
  // The new point goes between the two ends of the bottom edge, which keeps the outline's order;
  // the size of 4 shows that (0.3, 0.6) stayed out.
  EXPECT_EQ(hull[1], Vector2(0.3f, 0.1f));
  // No candidates: the outline comes back as it was.
  EXPECT_EQ(M::BallPivotingAlgorithm(tri, tri, 0.5f), tri);
  // Angles at the ends must be 10..170 degrees: a point on the edge's line is refused.
  EXPECT_TRUE(M::FindPossibleCandidates({0, 0}, {0.6f, 0}, {{0.7f, 0.0f}}, 0.5f).empty());
  // In the case above, (0.7, 0) makes an angle of 0 degrees at the first end, below the limit of
  // 10. Here a ball of radius 0.5 spans at most 1 unit and cannot touch both ends of an edge 2
  // units long.
  EXPECT_TRUE(M::FindPossibleCandidates({0, 0}, {2, 0}, {{1, 0.1f}}, 0.5f).empty());  // ball too small
}

TEST_F(ShapeMaskTest, HullColliderIsBuiltInTheTargetsLocalSpace) {
  engine::GameObject* target = scene.CreateGameObject("Target");
  target->transform().SetPosition({1.0f, 2.0f, 0.0f});
  // No frame is run in this test, so the empty outline is never turned into a mask; the object
  // serves only to call the method.
  ShapeMaskGenerator* mask = Masked({});
  // Two points cannot form a polygon, so no collider is returned.
  EXPECT_EQ(mask->CreateColliderFromHull(*target, {{0, 0}, {1, 0}}), nullptr);
  engine::PolygonCollider2D* polygon = mask->CreateColliderFromHull(*target, {{1, 2}, {2, 2}, {1, 3}});
  ASSERT_NE(polygon, nullptr);
  // Hull points come in as world positions and the target's position is taken off: (1, 2) becomes
  // (0, 0) and (1, 3) becomes (0, 1).
  EXPECT_EQ(polygon->points()[0], Vector2(0.0f, 0.0f));
  EXPECT_EQ(polygon->points()[2], Vector2(0.0f, 1.0f));
  // A second call replaces the target's polygon instead of adding another, and the count below
  // must be right without a frame in between.
  mask->CreateColliderFromHull(*target, {{1, 2}, {3, 2}, {1, 4}});
  EXPECT_EQ(target->GetComponents<engine::PolygonCollider2D>().size(), 1u);
}

TEST_F(ShapeMaskTest, CutMeshIsAFanOfNTrianglesClosingOnTheFirstCorner) {
  engine::GameObject* go = scene.CreateGameObject("Cut");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* cut = go->AddComponent<DynamicMaskGenerator>();
  cut->sourceTexture = std::make_shared<engine::Texture2D>(8, 8);
  cut->customShapePoints = {Corner(-0.5f, -0.5f), Corner(0.5f, -0.5f), Corner(0.5f, 0.5f), Corner(-0.3f, 0.5f)};
  engine::GameObject* few = scene.CreateGameObject("Few");
  few->AddComponent<engine::MeshRenderer>();
  // Two corners are too few for a fan, so this object's mesh must stay empty.
  few->AddComponent<DynamicMaskGenerator>()->customShapePoints = {Corner(0, 0), Corner(1, 0)};
  loop.RunFrame();
  const engine::Mesh& mesh = renderer->mesh();
  // Vertex 0 is the centre and vertices 1 to 4 are the corners in outline order.
  ASSERT_EQ(mesh.vertices.size(), 5u);
  // Each triangle joins the centre to two neighbouring corners; the last, (0, 4, 1), returns to
  // the first corner and closes the fan.
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
  // The centre is the mean of the corners: (-0.5 + 0.5 + 0.5 - 0.3) / 4 = 0.05.
  EXPECT_NEAR(mesh.vertices[0].x, 0.05f, 1e-6f);
  // The centre always takes the middle of the texture here, although its x of 0.05 is not the
  // middle of the shape's width.
  EXPECT_EQ(mesh.uv[0], Vector2(0.5f, 0.5f));
  // The corner (-0.5, -0.5) is the lowest in both x and y, so it maps to (0, 0).
  EXPECT_EQ(mesh.uv[1], Vector2(0.0f, 0.0f));
  EXPECT_NE(renderer->texture(), nullptr);
  EXPECT_TRUE(few->GetComponent<engine::MeshRenderer>()->mesh().vertices.empty());
}

TEST_F(ShapeMaskTest, IrregularMaskFromATemplateMakesItsDefaultMaskAndPaintsTheFill) {
  // The template names SpriteRenderer as a string, so the render components are registered before
  // it is read.
  engine::RegisterRenderComponents();
  engine::GameObject* go = engine::Templates::InstantiateText(scene, R"({"name": "Speckled", "components": [
      {"type": "SpriteRenderer"},
      {"type": "IrregularMask", "fields": {"fillColor": "#FF0000"}}]})",
                                                              "speckled.json");
  ASSERT_NE(go, nullptr) << engine::Templates::LastError();
  auto picture = std::make_shared<engine::Texture2D>(64, 64);
  picture->Fill(Color::White());
  // The template gives no picture. It is assigned before the first frame, when the mask is made
  // and the fill is painted.
  go->GetComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromTexture(picture));
  loop.RunFrame();
  auto* mask = go->GetComponent<IrregularMask>();
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Mask texture is not assigned. Creating default mask."));
  ASSERT_NE(mask->maskTexture, nullptr);
  // The default mask is as wide as the picture, which lets the row below be compared pixel by
  // pixel.
  EXPECT_EQ(mask->maskTexture->width(), 64);
  EXPECT_FALSE(mask->maskTexture->smooth());
  // The test pins the share of clear pixels, not their places. One in five of 4096 is about 819,
  // and the limits of 12 and 28 percent work out at 491 and 1146.
  int clear = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) clear += mask->maskTexture->GetPixel(x, y).a == 0.0f;
  EXPECT_GT(clear, 4096 * 12 / 100);  // about one in five
  EXPECT_LT(clear, 4096 * 28 / 100);
  const std::shared_ptr<engine::Texture2D>& painted = go->GetComponent<engine::SpriteRenderer>()->painted();
  ASSERT_NE(painted, nullptr);
  for (int x = 0; x < 64; ++x) {
    const Color c = painted->GetPixel(x, 7), m = mask->maskTexture->GetPixel(x, 7);
    // The fill takes its transparency straight from the mask pixel at the same position; both
    // textures are read with the same row order, so no flip is needed.
    EXPECT_FLOAT_EQ(c.a, m.a);
    // The picture is white and the fill colour is #FF0000, so the green channel has to come out as
    // 0.
    EXPECT_FLOAT_EQ(c.g, 0.0f);
  }
}

TEST_F(ShapeMaskTest, ShapeMaskTemplateReadsItsOutlineWithBezierCorners) {
  engine::GameObject* go = engine::Templates::InstantiateText(scene, R"({"name": "Cut", "components": [
      {"type": "ShapeMaskGenerator", "fields": {"textureWidth": 64, "textureHeight": 32, "generateCollider": false,
        "sourceTexture": {"size": [16, 16], "pattern": "solid", "colors": ["#336699"]},
        "customShapePoints": [{"position": [0, 0]}, {"position": [1, 0], "pointType": "Bezier", "controlPoint": [2, 2]},
                              {"position": [0, 1]}]}}]})",
                                                              "cut.json");
  ASSERT_NE(go, nullptr) << engine::Templates::LastError();
  auto* mask = go->GetComponent<ShapeMaskGenerator>();
  ASSERT_EQ(mask->customShapePoints.size(), 3u);
  // The first point gives only a position, so this is the default control point.
  EXPECT_EQ(mask->customShapePoints[0].controlPoint, Vector2(0.2f, 0.2f));
  EXPECT_EQ(mask->customShapePoints[1].pointType, PointType::Bezier);
  EXPECT_EQ(mask->customShapePoints[1].controlPoint, Vector2(2.0f, 2.0f));
  ASSERT_NE(mask->sourceTexture, nullptr);
  // The source picture keeps its own 16 px size, independent of the mask's textureWidth of 64.
  EXPECT_EQ(mask->sourceTexture->width(), 16);
  // The single Bézier corner adds 20 samples, the default segment count, since the template sets
  // none. The last one repeats the next corner and is still counted, as repeats are removed only
  // when the edge chain is built.
  EXPECT_EQ(mask->GenerateDiscretePoints().size(), 3u + 20u);
  // An unknown pointType fails the whole template, so the caller gets null rather than an object
  // with a corner of some default type.
  EXPECT_EQ(engine::Templates::InstantiateText(scene, R"({"name": "Bad", "components": [
      {"type": "ShapeMaskGenerator", "fields": {"customShapePoints": [{"position": [0, 0], "pointType": "Curvy"}]}}]})",
                                               "bad.json"),
            nullptr);
}

TEST_F(ShapeMaskTest, LetterSpacingMovesCharacterKRightByKTimesSpacing) {
  // Text must be registered before the template that names it is read.
  engine::RegisterUiComponents();
  engine::GameObject* go = engine::Templates::InstantiateText(scene, R"({"name": "Title", "components": [
      {"type": "Text", "fields": {"text": "PLAY", "wrap": false, "outlineWidth": 2}},
      {"type": "SimpleTextSpacing", "fields": {"spacing": 6}}]})",
                                                              "title.json");
  ASSERT_NE(go, nullptr) << engine::Templates::LastError();
  auto* text = go->GetComponent<engine::Text>();
  auto* spacing = go->GetComponent<SimpleTextSpacing>();
  // This layout is kept as a copy before the component is disabled. The same text laid out again
  // then gives the unspaced positions to compare with.
  const engine::TextLayout spaced = text->LayoutFor(1.0f);
  spacing->SetEnabled(false);
  const engine::TextLayout plain = text->LayoutFor(1.0f);
  ASSERT_EQ(spaced.quads.size(), plain.quads.size());
  ASSERT_EQ(plain.quads.size(), 8u);  // four outlines, four fills
  for (size_t i = 0; i < plain.quads.size(); ++i) {
    // The quads come as four outlines followed by four fills, so i % 4 is the letter's index in
    // either group. Quads 2 and 6 both belong to "A" and move by 6 * 2 = 12.
    const float k = static_cast<float>(i % 4);
    EXPECT_NEAR(spaced.quads[i].min.x - plain.quads[i].min.x, 6.0f * k, 1e-4f) << i;
    // The left and right sides move by the same amount, so letters are shifted and not stretched.
    EXPECT_NEAR(spaced.quads[i].max.x - plain.quads[i].max.x, 6.0f * k, 1e-4f) << i;
    EXPECT_FLOAT_EQ(spaced.quads[i].min.y, plain.quads[i].min.y);
  }
}

TEST_F(ShapeMaskTest, DevelopmentAidsSquareTheSplineAndFrameThePortraitView) {
  auto* shape = scene.CreateGameObject("Shape")->AddComponent<TestShape>();
  shape->fillTexture = std::make_shared<engine::Texture2D>(256, 128);
  // The points have mixed signs, sizes and a zero, because only the sign of x and y should
  // survive.
  shape->splinePoints = {{3.0f, -2.0f, 1.0f}, {0.0f, 5.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}};
  shape->InitShape();
  // Each non-zero x or y is replaced by half the texture's size in units with its sign kept: 256
  // px gives 1.28 and 128 px gives 0.64. So (3, -2, 1) becomes (1.28, -0.64, 0), with z cleared.
  EXPECT_EQ(shape->splinePoints[0], engine::Vector3(1.28f, -0.64f, 0.0f));
  EXPECT_EQ(shape->splinePoints[1], engine::Vector3(0.0f, 0.64f, 0.0f));  // a zero coordinate stays 0
  // Even a small value such as -0.1 is pushed out to the full half width.
  EXPECT_EQ(shape->splinePoints[2], engine::Vector3(-1.28f, 0.0f, 0.0f));
  EXPECT_TRUE(log.Contains("Shape initialized"));

  engine::GameObject* rig = scene.CreateGameObject("Main Camera");
  rig->transform().SetPosition({1.0f, 0.0f, -10.0f});
  auto* camera = rig->AddComponent<engine::Camera>();
  // The orthographic size is half the view's height, so the frame runs from -4 to 4.
  camera->SetOrthographicSize(4.0f);
  auto* show = scene.CreateGameObject("Gizmo")->AddComponent<ShowScrean>();
  show->mainCamera = camera;
  std::array<engine::Vector3, 4> frame{};
  ASSERT_TRUE(show->CameraFrame(frame));
  // The half width is 4 * 9 / 16 = 2.25, a portrait 9:16 view centred on the camera's x of 1. The
  // corners lie at z = 0, not at the camera's -10.
  EXPECT_EQ(frame[0], engine::Vector3(1.0f - 2.25f, -4.0f, 0.0f));
  EXPECT_EQ(frame[2], engine::Vector3(1.0f + 2.25f, 4.0f, 0.0f));
  // The toggle turns the frame off, and CameraFrame then reports false, so callers must check the
  // result before using the corners.
  show->ToggleCameraGizmo();
  EXPECT_FALSE(show->CameraFrame(frame));
}

}  // namespace
}  // namespace game::test
