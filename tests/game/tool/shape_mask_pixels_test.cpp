// The mask picture of an outline: a clear interior, an opaque outside, a feathered
// rim one pixel wide, Bezier corners, and outlines too small to mask.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/tool/shape_mask_generator.h"
#include "tests/engine/engine_test.h"

namespace {

class ShapeMaskGeneratorTest : public engine::testing::EngineTest {
 protected:
  ShapeMaskGeneratorTest() {
    engine::Scene::SetActive(&scene);
    mask = scene.CreateGameObject("Mask")->AddComponent<ShapeMaskGenerator>();
    mask->textureWidth = mask->textureHeight = 64;
  }
  float Alpha(const std::vector<engine::Color>& px, int x, int y) const {
    return px[static_cast<size_t>(x + y * 64)].a;
  }
  engine::Scene scene;
  ShapeMaskGenerator* mask = nullptr;
};

TEST_F(ShapeMaskGeneratorTest, TheInteriorIsClearTheOutsideOpaqueAndTheRimFeathered) {
  // A square over the middle half of a 2 x 2 area.
  mask->customShapePoints = {{{-0.5f, -0.5f}}, {{0.5f, -0.5f}}, {{0.5f, 0.5f}}, {{-0.5f, 0.5f}}};
  const auto px = mask->GenerateMaskPixels({0, 0}, {1, 1});
  ASSERT_EQ(px.size(), 64u * 64u);
  EXPECT_EQ(Alpha(px, 32, 32), 0.0f);
  EXPECT_EQ(Alpha(px, 2, 2), 1.0f);
  EXPECT_EQ(px[0].r, 1.0f);
  // The square fills x 16..48; the opaque pixel beside it is the feathered rim.
  EXPECT_EQ(Alpha(px, 16, 32), 0.0f);
  EXPECT_NEAR(Alpha(px, 15, 32), 0.2f, 1e-5f);
  EXPECT_NEAR(Alpha(px, 14, 32), 1.0f, 1e-5f) << "only the first ring is feathered";
  const float corner = Alpha(px, 15, 15);
  EXPECT_GE(corner, 0.2f);
  EXPECT_LE(corner, 0.29f);
}

TEST_F(ShapeMaskGeneratorTest, OutlinesOfTwoPointsLeaveTheMaskWhiteAndBezierCornersRepeatTheNext) {
  mask->customShapePoints = {{{-0.5f, -0.5f}}, {{0.5f, 0.5f}}};
  for (const auto& c : mask->GenerateMaskPixels({0, 0}, {1, 1})) ASSERT_EQ(c.a, 1.0f);

  mask->customShapePoints = {{{0, 0}, {0.5f, 1.0f}, PointType::Bezier}, {{1, 0}}, {{1, -1}}};
  mask->bezierSegments = 4;
  const auto points = mask->GenerateDiscretePoints();
  ASSERT_EQ(points.size(), 3u + 4u);
  EXPECT_EQ(points[4].x, 1.0f) << "t = 1 repeats the next corner";
  EXPECT_EQ(ShapeMaskGenerator::RemoveDuplicatePoints(points, 0.001f).size(), 6u);
  mask->maskFeather = 0.0f;
  mask->customShapePoints = {{{-0.5f, -0.5f}}, {{0.5f, -0.5f}}, {{0.5f, 0.5f}}, {{-0.5f, 0.5f}}};
  const auto sharp = mask->GenerateMaskPixels({0, 0}, {1, 1});
  EXPECT_EQ(Alpha(sharp, 15, 32), 1.0f) << "no feather: the rim stays opaque";
}

}  // namespace
