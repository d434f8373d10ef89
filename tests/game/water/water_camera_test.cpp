/*
 * Fits the main view to the screen, moves the water layer to a second camera and checks the liquid
 * picture made from the drops. Scene tests build a two-camera rig by hand or from the shared
 * template and then run a frame, because the fit and the water setup happen in the loop and not on
 * creation. The fit's arithmetic is also tested on a bare DynamicCamera without a scene. Pixel
 * checks go through the main camera's bounds, so they need a fitted view first. The bubble tests
 * cover the random choice and the switching of one visible item.
 */
#include "game/water/water_camera.h"

#include <gtest/gtest.h>

#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "game/character/bubbles_show.h"
#include "game/water/dynamic_camera.h"
#include "game/water/water_fixture.h"

namespace {

// The base fixture names layer 4 "Water", which the culling mask checks below rely on.
struct WaterCameraTest : game::test::WaterFixture {
  // The rig: the main camera with the dynamic camera, the water camera below it.
  void MakeRig(bool withMain) {
    rig = scene.CreateGameObject("Main Camera");
    // Without the tag the camera still exists but is not found as the main one.
    if (withMain) rig->SetTag("MainCamera");
    main = rig->AddComponent<engine::Camera>();
    dynamic = rig->AddComponent<DynamicCamera>();
    engine::GameObject* w = scene.CreateGameObject("WaterCamera", &rig->transform());
    w->AddComponent<engine::Camera>();
    water = w->AddComponent<WaterCamera>();
  }
  // Maps a world point to a texel. Rows count from the top, so y is measured down from the view's
  // upper edge: with a view 10 wide starting at -5 and a texture 100 wide, x = 0 gives column 50.
  // The point must lie inside the view, since a point on the right or bottom edge already gives an
  // index one past the end.
  engine::Color PixelAt(engine::Vector2 world) const {
    const engine::Rect view = main->WorldBounds();
    const auto& tex = water->liquid.texture();
    const int x = static_cast<int>((world.x - view.x) / view.width * static_cast<float>(tex->width()));
    const int y = static_cast<int>((view.y + view.height - world.y) / view.height * static_cast<float>(tex->height()));
    return tex->GetPixel(x, y);
  }
  engine::GameObject* rig = nullptr;
  engine::Camera* main = nullptr;
  DynamicCamera* dynamic = nullptr;
  WaterCamera* water = nullptr;
};

}  // namespace

TEST_F(WaterCameraTest, TheViewFitOnA1080By2400ScreenGivesHalfHeight12) {
  // The design is 10.8 wide, so the half-width must be 5.4 and the half-height 5.4 * 2400 / 1080 =
  // 12.
  EXPECT_FLOAT_EQ(DynamicCamera().FitHalfHeight(1080, 2400), 12.0f);
  engine::Screen::SetSize(1080, 2400);
  MakeRig(true);
  loop.RunFrame();
  EXPECT_FLOAT_EQ(main->orthographicSize(), 12.0f);
  EXPECT_TRUE(log.Contains("屏幕适配 - 设计尺寸: 1080x1920, 屏幕尺寸: 1080x2400, 正交大小: 12"));
  EXPECT_TRUE(log.Contains("RenderTextureSize  = 1080X2400"));
  // The water camera must share the main camera's size, or the liquid would not line up with the
  // level.
  EXPECT_FLOAT_EQ(water->cam->orthographicSize(), 12.0f);
}

TEST(DynamicCameraFitTest, TheWholeDesignStaysInViewAboveAnyBannerStrip) {
  struct Case {
    int w, h;
    float inset, half;
  };
  // Narrower than the design the width decides (the 12 of 1080 x 2400), wider the height.
  const Case cases[] = {{1080, 2400, 0.0f, 12.0f},
                        {540, 960, 0.0f, 9.6f},
                        {1280, 720, 0.0f, 9.6f},
                        {360, 1200, 0.0f, 18.0f},
                        {2560, 720, 0.0f, 9.6f},
                        {1280, 720, 133.3f, 9.6f * 720.0f / (720.0f - 133.3f)},
                        {540, 960, 100.0f, 9.6f * 960.0f / 860.0f},
                        {360, 1200, 66.7f, 18.0f}};
  const DynamicCamera fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " inset " << c.inset);
    // A strip enlarges the view only when the design would not fit above it. At 540 x 960 with 100
    // pixels taken, 860 rows must show 19.2 units, giving about 10.72. At 360 x 1200 the
    // half-height is already 18: the strip of 66.7 pixels is about 2 units high and fits in the
    // 8.4 spare units below the design.
    const float half = fit.FitHalfHeight(c.w, c.h, c.inset);
    EXPECT_NEAR(half, c.half, 1e-3f);
    // The view, moved down by the shift: the design lies within it, above the strip.
    const float centre = -DynamicCamera::InsetShift(c.h, c.inset, half);
    // The full screen height shows 2 * half world units, which turns the strip's pixels into world
    // units.
    const float perPixel = 2.0f * half / static_cast<float>(c.h);
    const float halfWidth = half * static_cast<float>(c.w) / static_cast<float>(c.h);
    const float stripTop = centre - half + c.inset * perPixel;
    EXPECT_GE(halfWidth, 5.4f - 1e-3f);
    // For 540 x 960 with 100 pixels taken, this bound and the one on the top edge both meet at a
    // centre of about -1.12, so a shift that is too small or too large fails.
    EXPECT_LE(stripTop, -9.6f + 1e-3f);
    EXPECT_GE(centre + half, 9.6f - 1e-3f);
  }
}

TEST_F(WaterCameraTest, WithoutAMainCameraTheFitDoesNothingButTheWaterCameraIsSetUp) {
  MakeRig(false);
  // 7 is below 9.6, the smallest half-height that shows the whole design, so it cannot be a result
  // of the fit.
  main->SetOrthographicSize(7.0f);
  loop.RunFrame();
  EXPECT_FLOAT_EQ(main->orthographicSize(), 7.0f);
  EXPECT_TRUE(water->initialised());
}

TEST_F(WaterCameraTest, TheWaterLayerLeavesTheMainCameraAndDropsBecomeOneSurfaceWithTwoColours) {
  MakeRig(true);
  loop.RunFrame();
  const uint32_t waterBit = 1u << 4;
  EXPECT_EQ(main->cullingMask() & waterBit, 0u);
  EXPECT_EQ(water->cam->cullingMask(), waterBit);
  ASSERT_TRUE(water->quad);
  EXPECT_EQ(water->quad->transform().parent(), &rig->transform());
  // A clean pool on the left and a dirty one on the right, touching in the middle.
  auto drop = [&](const char* t, float x, float y) {
    engine::GameObject* go = engine::TemplateRef(t).Instantiate(scene, nullptr, engine::Vector3{x, y, 0.0f});
    go->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    // Static bodies stay where they are laid, so the sampled points keep their meaning.
    go->GetComponent<engine::RigidBody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
  };
  // Clean centres run from x = -1.95 to -0.95 and dirty ones from 0.95 to 1.95, in three rows: 6 *
  // 3 * 2 = 36 drops with an open gap between the pools.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 3; ++j) {
      drop("WaterDrop", -1.95f + 0.2f * static_cast<float>(i), 0.2f * static_cast<float>(j));
      drop("DirtyWaterDrop", 0.95f + 0.2f * static_cast<float>(i), 0.2f * static_cast<float>(j));
    }
  }
  loop.RunFrames(2);
  EXPECT_EQ(water->blobs().size(), 36u);
  // Both points lie midway between two columns (clean: -1.55 and -1.35), so high alpha shows that
  // neighbouring drops have merged.
  const engine::Color clean = PixelAt({-1.45f, 0.2f}), dirty = PixelAt({1.45f, 0.2f});
  const engine::Color gap = PixelAt({-0.4f, 0.2f}), air = PixelAt({0.0f, 3.0f});
  EXPECT_GT(clean.a, 0.8f);
  EXPECT_GT(dirty.a, 0.8f);
  EXPECT_GT(clean.b, clean.r + 0.3f);  // blue
  EXPECT_GT(dirty.g, dirty.b + 0.2f);  // brown-green
  EXPECT_EQ(air.a, 0.0f);
  EXPECT_EQ(gap.a, 0.0f);
  EXPECT_EQ(water->quad->texture(), water->liquid.texture());
}

TEST(BubblesShowTest, ARandomBubbleIsNeverIndexOneAndIndexZeroComesTwiceAsOften) {
  // The fixed seed makes the counts repeatable.
  engine::Random::InitState(7);
  int counts[5] = {};
  const int n = 20000;
  for (int i = 0; i < n; ++i) ++counts[BubblesShow::RandomIndex(5)];
  EXPECT_EQ(counts[1], 0);
  // Index 1's share goes to index 0: two fifths for it and one fifth for each of 2, 3 and 4.
  EXPECT_NEAR(static_cast<double>(counts[0]) / n, 0.4, 0.02);
  for (int k = 2; k < 5; ++k) EXPECT_NEAR(static_cast<double>(counts[k]) / n, 0.2, 0.02);
}

TEST_F(WaterCameraTest, ShowItemShowsOnlyTheAskedBubble) {
  engine::GameObject* bubbles = engine::TemplateRef("Bubbles").Instantiate(scene);
  ASSERT_NE(bubbles, nullptr);
  auto* show = bubbles->GetComponent<BubblesShow>();
  show->InitData();
  ASSERT_EQ(show->BubblesArray.size(), 5u);
  for (const auto& b : show->BubblesArray) ASSERT_TRUE(b);
  EXPECT_EQ(show->BubblesArray[2]->name(), "tingshui_zi");
  show->showItem(0, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(show->BubblesArray[static_cast<size_t>(i)]->activeSelf(), i == 3);
  // No particular bubble is asked for here, so the checks are those that hold for any pick:
  // exactly one is shown and it is not index 1. Bubble 3 from the call before must be hidden
  // unless it is picked again.
  show->showItem(0, -1);
  EXPECT_FALSE(show->BubblesArray[1]->activeSelf());
  int shown = 0;
  for (const auto& b : show->BubblesArray) shown += b->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

// Repeats the fit and layer checks on the shipped template, so its wiring is tested as well as the
// hand-built rig.
TEST_F(WaterCameraTest, TheSharedRigFitsTheViewAndSetsUpTheWater) {
  engine::Screen::SetSize(1080, 2400);
  engine::GameObject* rigObject = engine::TemplateRef("CameraRig").Instantiate(scene);
  ASSERT_NE(rigObject, nullptr);
  loop.RunFrame();
  auto* cam = rigObject->GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 12.0f);
  auto* w = rigObject->GetComponentInChildren<WaterCamera>(true);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->initialised());
  EXPECT_EQ(cam->cullingMask() & (1u << 4), 0u);
}
