#include "engine/render/liquid_surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

std::vector<LiquidSurface::Blob> Puddle(float x, float y, Color c) {
  std::vector<LiquidSurface::Blob> blobs;
  for (int i = 0; i < 12; ++i) blobs.push_back({{x + 0.12f * static_cast<float>(i % 4), y + 0.1f * (i / 4)}, 0.1f, c});
  return blobs;
}

// The surface shades only where blobs reach, so what a frame leaves behind must be
// cleared: after the water moves, the picture is the one a fresh surface makes.
TEST(LiquidSurfaceTest, WaterThatMovesLeavesNothingBehindAndMatchesAFreshSurface) {
  const Rect view{-5.4f, -9.6f, 10.8f, 19.2f};
  LiquidSurface moving;
  moving.Render(Puddle(-3.0f, 4.0f, Color::Hex(0x3FB8F5)), view, 540, 960);
  const auto& first = moving.texture()->pixels();
  int lit = 0;
  for (size_t i = 3; i < first.size(); i += 4) lit += first[i] > 0 ? 1 : 0;
  EXPECT_GT(lit, 20);

  const auto elsewhere = Puddle(2.0f, -5.0f, Color::Hex(0x8B6B3A));
  moving.Render(elsewhere, view, 540, 960);
  LiquidSurface fresh;
  fresh.Render(elsewhere, view, 540, 960);
  EXPECT_EQ(moving.texture()->pixels(), fresh.texture()->pixels());

  moving.Render({}, view, 540, 960);
  for (size_t i = 3; i < moving.texture()->pixels().size(); i += 4) ASSERT_EQ(moving.texture()->pixels()[i], 0) << i;
}

}  // namespace
}  // namespace engine::testing
