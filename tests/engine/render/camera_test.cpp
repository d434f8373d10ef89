/*
 * Checks how a camera maps points between world, screen and viewport space, and which cameras draw
 * what, in which order and into which target. The tests pose the fixture's camera, then either
 * compare converted points or draw the scene and read single pixels. With the fixture's view, 100
 * pixels cover 10 world units, which is where the sampled positions come from. The layer table and
 * the active scene outlive a test, so a test that changes them puts them back at its end.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/vector_art.h"
#include "engine/scene/layers.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using CameraTest = RenderFixture;

TEST_F(CameraTest, PointConversionsRoundTripForManyCameraPoses) {
  struct Case {
    Vector3 position;
    float rotation;
    float size;
    int width, height;
    Rect viewport;
  };
  // The poses vary one thing after another: a plain square view, an off-centre camera with a tall
  // target, a rotated camera with a wide one, and a viewport that covers only part of the target.
  const Case cases[] = {
      {{0, 0, -10}, 0, 5, 100, 100, {0, 0, 1, 1}},
      {{3.5f, -2, -10}, 0, 9.6f, 540, 960, {0, 0, 1, 1}},
      {{-1, 4, -10}, 30, 2.5f, 320, 200, {0, 0, 1, 1}},
      {{0, 0, -10}, 0, 5, 400, 300, {0.25f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    camera->transform().SetPosition(c.position);
    camera->transform().SetRotation(c.rotation);
    camera->SetOrthographicSize(c.size);
    // Nothing is drawn here; the texture only gives the conversions a size in pixels and an aspect
    // ratio.
    camera->SetTargetTexture(std::make_shared<RenderTexture>(c.width, c.height));
    camera->SetRect(c.viewport);
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{1.25f, -3, 0}, Vector3{-7, 2.5f, 4}}) {
      // The screen point has to carry depth as well, or the way back could not restore the z of 4
      // in the last point.
      Vector3 s = camera->WorldToScreenPoint(w);
      Vector3 back = camera->ScreenToWorldPoint(s);
      EXPECT_NEAR(back.x, w.x, 1e-3f);
      EXPECT_NEAR(back.y, w.y, 1e-3f);
      EXPECT_NEAR(back.z, w.z, 1e-3f);
      Vector3 v = camera->WorldToViewportPoint(w);
      Vector3 vb = camera->ViewportToWorldPoint(v);
      EXPECT_NEAR(vb.x, w.x, 1e-3f);
      EXPECT_NEAR(vb.y, w.y, 1e-3f);
    }
    // The camera's own position is the viewport centre.
    Vector3 centre = camera->WorldToViewportPoint(c.position);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  }
}

TEST_F(CameraTest, ScreenPointsAreTargetPixelsFromTheBottomLeft) {
  camera->transform().SetPosition({2, 1, -10});
  camera->SetOrthographicSize(5);  // 10 units tall over 200 pixels: 20 px per unit
  camera->SetTargetTexture(std::make_shared<RenderTexture>(100, 200));
  // The point is 1 unit right of and 2 units below the camera. At 20 pixels per unit that is 20
  // right of the centre column 50 and 40 below the centre row 100, so (70, 60).
  Vector3 s = camera->WorldToScreenPoint({2 + 1.0f, 1 - 2.0f, 0});
  EXPECT_NEAR(s.x, 50 + 20, 1e-3f);
  EXPECT_NEAR(s.y, 100 - 40, 1e-3f);
  // Half the target is 50 by 100 pixels, or 2.5 by 5 units, so the corner lies at (-0.5, -4) in
  // the world.
  Vector3 bottomLeft = camera->ScreenToWorldPoint({0, 0, 0});
  EXPECT_NEAR(bottomLeft.x, 2 - 2.5f, 1e-4f);
  EXPECT_NEAR(bottomLeft.y, 1 - 5.0f, 1e-4f);
  Rect bounds = camera->WorldBounds();
  EXPECT_NEAR(bounds.width, 5.0f, 1e-4f);
  EXPECT_NEAR(bounds.height, 10.0f, 1e-4f);
}

TEST_F(CameraTest, WorldPointLandsOnThePixelTheConversionNames) {
  camera->transform().SetPosition({0.3f, -0.2f, -10});
  const Vector2 dot{1.5f, 2.0f};
  AddDrawer([&](DrawList& out, const Matrix2D&) {
    // Drawn with the identity instead of the drawer's matrix, so dot is a world position and can
    // be passed to WorldToScreenPoint unchanged.
    VectorArt::FillCircle(out, Matrix2D::Identity(), dot, 0.2f, Color::White());
  });
  camera->SetTargetTexture(std::make_shared<RenderTexture>(100, 100));
  Vector3 s = camera->WorldToScreenPoint(dot);
  Image img = Render(100, 100);
  // Screen y counts up from the bottom while image rows count down from the top, hence the flip.
  // The dot is 1.2 right of and 2.2 above the camera, so it lands near screen (62, 72), which is
  // image row 27.
  int px = static_cast<int>(s.x), py = 100 - 1 - static_cast<int>(s.y);
  EXPECT_GT(img.GetPixel(px, py).r, 0.9f);
  // The radius of 0.2 units is 2 pixels, so 8 pixels to the side is well outside the circle.
  EXPECT_LT(img.GetPixel(px + 8, py).r, 0.1f);
}

TEST_F(CameraTest, CullingMaskOmitsTheMaskedLayer) {
  Layers::Define(8, "Water");
  const int water = Layers::NameToLayer("Water");
  // Each square reaches one unit around its object, so the one at x = -2 covers columns 20 to 40
  // and the one at x = 2 covers 60 to 80; the samples at 30 and 70 hit their middles.
  auto square = [](Color c) {
    return [c](DrawList& out, const Matrix2D& m) { VectorArt::FillRoundedRect(out, m, {-1, -1, 2, 2}, 0, c); };
  };
  AddDrawer(square(Color::Red()), {-2, 0, 0}, 0);
  AddDrawer(square(Color::Blue()), {2, 0, 0}, water);

  Image all = Render();
  EXPECT_EQ(ColorDistance(all.GetPixel(30, 50), Color::Red()), 0);
  EXPECT_EQ(ColorDistance(all.GetPixel(70, 50), Color::Blue()), 0);

  // The mask holds one bit per layer; clearing the water bit leaves the red square's layer 0
  // visible.
  camera->SetCullingMask(Layers::kEverything & ~(1u << water));
  Image masked = Render();
  EXPECT_EQ(ColorDistance(masked.GetPixel(30, 50), Color::Red()), 0);
  EXPECT_EQ(ColorDistance(masked.GetPixel(70, 50), Color::Black()), 0);

  camera->SetCullingMask(1u << water);
  Image only = Render();
  EXPECT_EQ(ColorDistance(only.GetPixel(30, 50), Color::Black()), 0);
  EXPECT_EQ(ColorDistance(only.GetPixel(70, 50), Color::Blue()), 0);
  // The checks above are EXPECT, which carry on after a failure, so this reset is still reached.
  Layers::ResetToBuiltIn();
}

TEST_F(CameraTest, CamerasComposeByDepthAndTheOverlayKeepsWhatItDoesNotClear) {
  AddDrawer([](DrawList& out, const Matrix2D& m) {
    VectorArt::FillRoundedRect(out, m, {-5, -5, 10, 10}, 0, Color::Red());
  });
  GameObject* uiGo = scene.CreateGameObject("UI Camera");
  auto* overlay = uiGo->AddComponent<Camera>();
  overlay->SetDepth(10);
  // Without this the overlay would clear the red that the first camera drew, and the sample near
  // the corner would fail.
  overlay->SetClearFlags(CameraClearFlags::Nothing);
  // The two masks do not overlap: the overlay sees only the circle on layer 5 and the fixture's
  // camera only the rectangle on layer 0, so each colour tells which camera drew it.
  overlay->SetCullingMask(1u << 5);
  camera->SetCullingMask(1u);
  AddDrawer(
      [](DrawList& out, const Matrix2D& m) {
        VectorArt::FillCircle(out, m, {0, 0}, 1.0f, Color::Green());
      },
      {}, 5);

  auto& rs = RenderSystem::Of(scene);
  rs.UseHeadlessDevice(100, 100);
  // Registered in the other order on purpose: depth decides.
  overlay->SetEnabled(false);
  camera->SetEnabled(false);
  overlay->SetEnabled(true);
  camera->SetEnabled(true);
  Image img;
  ASSERT_TRUE(rs.RenderToImage(img));
  // The circle reaches 10 pixels from the centre, so (50, 50) must be the overlay's green and (5,
  // 5) what lay beneath it.
  EXPECT_EQ(ColorDistance(img.GetPixel(50, 50), Color::Green()), 0);
  EXPECT_EQ(ColorDistance(img.GetPixel(5, 5), Color::Red()), 0);
  EXPECT_EQ(rs.mainCamera(), camera);
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraOnly) {
  // Camera::main looks in the active scene, as the last check of this test shows by clearing it.
  Scene::SetActive(&scene);
  GameObject* other = scene.CreateGameObject("Other");
  auto* untagged = other->AddComponent<Camera>();
  untagged->SetDepth(-5);  // first by depth, but not tagged
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
  EXPECT_EQ(RenderSystem::Of(scene).mainCamera(), untagged) << "drawing still falls back to a camera";
  // Enabling again puts this camera behind the other in the order, so once both carry the tag the
  // other one is found first.
  camera->SetEnabled(true);
  other->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), untagged) << "enabled earlier than the re-enabled one";
  Scene::SetActive(nullptr);
  EXPECT_EQ(Camera::main(), nullptr);
}

// The level picture: a capture camera copies the main camera and renders the same
// view into its own texture.
TEST_F(CameraTest, ACameraThatCopiesAnotherSeesTheSameView) {
  AddDrawer(
      [](DrawList& out, const Matrix2D& m) {
        VectorArt::FillRoundedRect(out, m, {-1, -1, 2, 2}, 0, Color::Red());
      },
      {2.5f, 1.5f, 0});
  AddDrawer(
      [](DrawList& out, const Matrix2D& m) {
        VectorArt::FillCircle(out, m, {0, 0}, 1.5f, Color::Green());
      },
      {-3, 0, 0}, 5);
  camera->transform().SetPosition({1, 0.5f, -10});
  camera->transform().SetRotation(15);
  camera->SetOrthographicSize(4);
  camera->SetBackgroundColor(Color::Hex(0x314D79));
  camera->SetCullingMask(1u);  // the green circle on layer 5 is not seen
  // Set away from the default so that the check on the capture's layer proves CopyFrom carries the
  // object's layer too.
  camera->gameObject().SetLayer(3);
  const Image main = Render(80, 80);

  auto* capture = scene.CreateGameObject("Capture")->AddComponent<Camera>();
  auto target = std::make_shared<RenderTexture>(80, 80);
  // The target is set before the copy on purpose: the check below then shows that CopyFrom leaves
  // it alone.
  capture->SetTargetTexture(target);
  capture->CopyFrom(*camera);
  EXPECT_EQ(capture->targetTexture(), target) << "the capture keeps its own texture";
  EXPECT_EQ(capture->gameObject().layer(), 3);
  EXPECT_EQ(capture->cullingMask(), 1u);
  Image picture;
  ASSERT_TRUE(RenderSystem::Of(scene).RenderCameraToImage(*capture, 80, 80, picture));
  ASSERT_EQ(picture.width, main.width);
  int differing = 0, red = 0, green = 0;
  for (int y = 0; y < main.height; ++y) {
    for (int x = 0; x < main.width; ++x) {
      differing += ColorDistance(main.GetPixel(x, y), picture.GetPixel(x, y)) > 0;
      red += ColorDistance(picture.GetPixel(x, y), Color::Red()) == 0;
      green += ColorDistance(picture.GetPixel(x, y), Color::Green()) == 0;
    }
  }
  EXPECT_EQ(differing, 0);
  // At 10 pixels per unit the square covers about 400 pixels, so this rules out two equally empty
  // pictures passing as the same view.
  EXPECT_GT(red, 100);
  EXPECT_EQ(green, 0);
  // The camera stands at x = 1 and the square begins at x = 1.5, so the centre is 5 pixels clear
  // of it.
  EXPECT_EQ(ColorDistance(picture.GetPixel(40, 40), Color::Hex(0x314D79)), 0) << "the view's centre is background";
}

TEST_F(CameraTest, CameraWithTargetTextureRendersThereDuringTheFrame) {
  auto target = std::make_shared<RenderTexture>(64, 32);
  camera->SetTargetTexture(target);
  camera->SetBackgroundColor(Color::Hex(0x3FB8F5));
  auto& rs = RenderSystem::Of(scene);
  // The device is smaller than the texture, so the size checks and the sample at (63, 31) can only
  // be met by the texture's own pixels.
  rs.UseHeadlessDevice(16, 16);
  loop.RunFrame();
  Image img;
  ASSERT_TRUE(target->ReadPixels(*rs.device(), img));
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 32);
  EXPECT_LE(ColorDistance(img.GetPixel(63, 31), Color::Hex(0x3FB8F5)), 1);
}

}  // namespace
}  // namespace engine::testing
