#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "golden_image.h"
#include "engine/scenes/golden_scene.h"

namespace engine::testing {
namespace {

bool Regenerating() {
  const char* update = std::getenv("BATHLINE_UPDATE_GOLDENS");
  return update && *update && std::string(update) != "0";
}

TEST(GoldenImageTest, SceneMatchesItsGolden) {
  Image img;
  ASSERT_TRUE(RenderGoldenScene(img));
  std::string problem = CompareWithGolden(img, "scene_240x320");
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST(GoldenImageTest, TwoRendersAreIdentical) {
  Image first, second;
  ASSERT_TRUE(RenderGoldenScene(first));
  ASSERT_TRUE(RenderGoldenScene(second));
  EXPECT_EQ(first.pixels, second.pixels);
}

TEST(GoldenImageTest, TheComparisonNoticesADropSizedChange) {
  if (Regenerating()) GTEST_SKIP() << "regenerating";
  Image img;
  ASSERT_TRUE(RenderGoldenScene(img));
  ASSERT_TRUE(CompareWithGolden(img, "scene_240x320").empty());
  // An 8 x 10 pixel block (a drop at this scale) in a shifted colour, on the open
  // background where nothing else is drawn.
  for (int y = 200; y < 210; ++y)
    for (int x = 20; x < 28; ++x) {
      Color c = img.GetPixel(x, y);
      img.SetPixel(x, y, Color(c.r * 0.8f, c.g * 0.8f, c.b));
    }
  std::string problem = CompareWithGolden(img, "scene_240x320");
  EXPECT_FALSE(problem.empty());
  EXPECT_NE(problem.find(".diff.png"), std::string::npos) << problem;
}

TEST(GoldenImageTest, PngRoundTripKeepsEveryPixel) {
  Image img(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) img.SetPixel(x, y, Color(x / 6.0f, y / 4.0f, 0.5f));
  const std::string path = ::testing::TempDir() + "/roundtrip.png";
  ASSERT_TRUE(img.WritePng(path));
  Image back;
  ASSERT_TRUE(Image::ReadPng(path, back));
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.pixels, img.pixels);
}

}  // namespace
}  // namespace engine::testing
