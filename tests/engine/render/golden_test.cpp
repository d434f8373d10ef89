/*
 * Renders a prepared scene and holds the picture against a stored golden through
 * CompareWithGolden, whose returned string is empty on a match and describes the problem
 * otherwise. Two more tests back that check up: one renders twice to show the output is
 * repeatable, the other alters copies of a good render to pin down which differences get reported.
 * The last one covers writing and reading PNG files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "golden_image.h"
#include "engine/scenes/golden_scene.h"
#include "engine/scene/game_object.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"
#include "engine/skeleton/skeleton_animation.h"

namespace engine::testing {
namespace {

// The null and empty checks come before the std::string is built, since building one from null is
// undefined. Unset, empty and "0" give false; other text, even "false", gives true.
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

Image WithoutBatherSlot(const char* slot) {
  Image img;
  // EXPECT here, because a fatal assertion needs a function that returns void. The ASSERT inside
  // the lambda leaves just the lambda, so a missing slot is recorded as a failure of the running
  // test.
  EXPECT_TRUE(RenderGoldenScene(img, kGoldenWidth, kGoldenHeight, [slot](Scene& scene) {
    GameObject* bather = scene.Find("bather");
    Slot* s = bather ? bather->GetComponent<SkeletonAnimation>()->skeleton()->FindSlot(slot) : nullptr;
    ASSERT_NE(s, nullptr) << slot;
    s->color.a = 0.0f;
  }));
  return img;
}

// Faults the comparison must notice, each against the real golden: the bather's
// mouth or one eyebrow not drawn (a few dozen pixels each), a drop-sized block
// recoloured, every pixel drifting by a few steps. Rounding that scatters single
// pixels along edges must still pass.
TEST(GoldenImageTest, TheComparisonNoticesSmallPartsAndDriftButNotScatteredRounding) {
  if (Regenerating()) GTEST_SKIP() << "regenerating";
  Image rendered;
  ASSERT_TRUE(RenderGoldenScene(rendered));
  // The unaltered render has to match first, or the fault cases below could be reported for an
  // unrelated difference.
  ASSERT_TRUE(CompareWithGolden(rendered, "scene_240x320").empty());
  auto shift = [](Image& img, int x0, int y0, int w, int h, int steps) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        Color c = img.GetPixel(x, y);
        const float d = static_cast<float>(steps) / 255.0f;
        // Red rises and green falls by the same amount: 40 steps are 40 / 255, about 0.16, or less
        // where a channel clamps at 0 or 1.
        img.SetPixel(x, y, Color(std::clamp(c.r + d, 0.0f, 1.0f), std::clamp(c.g - d, 0.0f, 1.0f), c.b));
      }
  };
  struct Case {
    const char* fault;
    Image picture;
    bool noticed;
  };
  std::vector<Case> cases;
  cases.push_back({"no mouth", WithoutBatherSlot("mouth"), true});
  cases.push_back({"no left eyebrow", WithoutBatherSlot("brow_L"), true});
  cases.push_back({"a drop-sized block recoloured", rendered, true});
  shift(cases.back().picture, 20, 200, 8, 10, 40);
  cases.push_back({"every pixel drifting by 4 steps", rendered, true});
  shift(cases.back().picture, 0, 0, kGoldenWidth, kGoldenHeight, 4);
  cases.push_back({"single pixels off by 20 (edge rounding)", rendered, false});
  // The pixels land far apart, at (30, 110), (90, 130), (150, 150) and (210, 170).
  for (int x : {30, 90, 150, 210}) shift(cases.back().picture, x, 100 + x / 3, 1, 1, 20);
  for (const Case& c : cases) {
    std::string problem = CompareWithGolden(c.picture, "scene_240x320");
    EXPECT_EQ(!problem.empty(), c.noticed) << c.fault << ": " << problem;
    if (c.noticed) {
      EXPECT_NE(problem.find(".diff.png"), std::string::npos) << problem;
    }
  }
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
