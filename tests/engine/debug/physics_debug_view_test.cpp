// The physics debug view over a small real scene rendered headless: outlines where
// the colliders are (with an edge chain's thickness), their inside and the empty
// world left alone, contact points where bodies touch, nothing when off or for
// another camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/debug/physics_debug_view.h"
#include "engine/physics/capsule_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "../physics/physics_test_scene.h"

namespace engine::testing_physics {
namespace {

// 200 x 200 pixels over 10 x 10 world units centred on the origin: 20 pixels a unit.
constexpr int kSize = 200;
constexpr float kPixelsPerUnit = 20.0f;

int Distance(Color a, Color b) {
  return std::max({std::abs(a.R8() - b.R8()), std::abs(a.G8() - b.G8()), std::abs(a.B8() - b.B8())});
}

class PhysicsDebugViewTest : public PhysicsTest {
 protected:
  PhysicsDebugViewTest() {
    GameObject* go = scene.CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = go->AddComponent<Camera>();
    camera->SetOrthographicSize(5.0f);
    camera->SetBackgroundColor(Color::Black());
  }

  Image Render(Camera& cam) {
    Image img;
    EXPECT_TRUE(RenderSystem::Of(scene).RenderCameraToImage(cam, kSize, kSize, img));
    return img;
  }
  static int PixelX(float x) { return static_cast<int>((x + 5.0f) * kPixelsPerUnit); }
  static int PixelY(float y) { return static_cast<int>((5.0f - y) * kPixelsPerUnit); }

  // The closest colour to want among the 3 x 3 pixels around a world point.
  static int Nearest(const Image& img, Vector2 world, Color want) {
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        best = std::min(best, Distance(img.GetPixel(PixelX(world.x) + dx, PixelY(world.y) + dy), want));
    return best;
  }
  // The brightest of the 3 x 3 pixels around a world point, as a distance from black.
  static int Brightest(const Image& img, Vector2 world) {
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        best = std::max(best, Distance(img.GetPixel(PixelX(world.x) + dx, PixelY(world.y) + dy), Color::Black()));
    return best;
  }
  static bool Lit(const Image& img, Vector2 world) { return Brightest(img, world) > 60; }
  static bool Dark(const Image& img, Vector2 world) { return Brightest(img, world) <= 8; }
  static int LitCount(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += Distance(img.GetPixel(x, y), Color::Black()) > 8 ? 1 : 0;
    return n;
  }

  Camera* camera = nullptr;
};

TEST_F(PhysicsDebugViewTest, OutlinesEveryColliderWhereItIsAndNothingElse) {
  Box({-2.5f, 2.5f}, {3.0f, 2.0f});  // static: x -4..-1, y 1.5..3.5
  GameObject* ball = Ball({2.5f, 2.5f}, 1.0f);
  ball->GetComponent<RigidBody2D>()->SetGravityScale(0.0f);
  auto* chain = scene.CreateGameObject("barrier")->AddComponent<EdgeCollider2D>();
  chain->SetPoints({{-4.0f, -1.0f}, {0.0f, -1.0f}});
  chain->SetEdgeRadius(0.3f);
  auto* capsuleObject = scene.CreateGameObject("capsule");
  capsuleObject->transform().SetPosition({2.5f, -2.5f, 0.0f});
  auto* capsule = capsuleObject->AddComponent<CapsuleCollider2D>();
  capsule->SetSize({1.0f, 3.0f});  // x 2..3, y -4..-1
  capsule->SetIsTrigger(true);

  EXPECT_EQ(LitCount(Render(*camera)), 0) << "the view starts switched off";

  ASSERT_TRUE(PhysicsDebugView::Toggle(scene));
  const Image on = Render(*camera);

  struct Probe {
    const char* what;
    Vector2 world;
    bool lit;
  };
  const std::vector<Probe> probes = {
      {"box left side", {-4.0f, 2.5f}, true},
      {"box right side", {-1.0f, 2.5f}, true},
      {"box top", {-2.5f, 3.5f}, true},
      {"box bottom", {-2.5f, 1.5f}, true},
      {"box inside", {-2.5f, 2.5f}, false},
      {"ball top", {2.5f, 3.5f}, true},
      {"ball left", {1.5f, 2.5f}, true},
      {"ball bottom", {2.5f, 1.5f}, true},
      {"ball spoke", {3.0f, 2.5f}, true},
      {"ball inside, off the spoke", {2.5f, 2.9f}, false},
      {"chain upper face", {-2.0f, -0.7f}, true},
      {"chain lower face", {-2.0f, -1.3f}, true},
      {"chain rounded end", {-4.3f, -1.0f}, true},
      {"chain centre line", {-2.0f, -1.0f}, false},
      {"beside the chain, past its radius", {-2.0f, -1.7f}, false},
      {"capsule side", {2.0f, -2.5f}, true},
      {"capsule top cap", {2.5f, -1.0f}, true},
      {"capsule inside", {2.65f, -2.5f}, false},
      {"empty world", {-3.0f, -3.5f}, false},
      {"empty world", {0.5f, 4.5f}, false},
  };
  for (const Probe& p : probes) EXPECT_EQ(p.lit ? Lit(on, p.world) : Dark(on, p.world), true) << p.what;

  EXPECT_LE(Nearest(on, {-4.0f, 2.5f}, PhysicsDebugView::kStaticColor), 24);
  EXPECT_LE(Nearest(on, {1.5f, 2.5f}, PhysicsDebugView::kDynamicColor), 24);
  EXPECT_LE(Nearest(on, {2.0f, -2.5f}, PhysicsDebugView::kTriggerColor), 24);

  // Every drawn pixel lies on some collider (its bounds, a line width around them).
  std::vector<Rect> bounds;
  for (auto* c : scene.FindObjectsOfType<Collider2D>()) bounds.push_back(c->bounds());
  int stray = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (Distance(on.GetPixel(x, y), Color::Black()) <= 8) continue;
      const Vector2 world{(static_cast<float>(x) + 0.5f) / kPixelsPerUnit - 5.0f,
                          5.0f - (static_cast<float>(y) + 0.5f) / kPixelsPerUnit};
      const bool onCollider = std::any_of(bounds.begin(), bounds.end(), [&](const Rect& r) {
        return world.x >= r.x - 0.15f && world.x <= r.x + r.width + 0.15f && world.y >= r.y - 0.15f &&
               world.y <= r.y + r.height + 0.15f;
      });
      stray += onCollider ? 0 : 1;
    }
  }
  EXPECT_EQ(stray, 0);

  // Switched off again, or asked by a camera other than the game's: nothing.
  GameObject* overlay = scene.CreateGameObject("Overlay Camera");
  overlay->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* overlayCamera = overlay->AddComponent<Camera>();
  overlayCamera->SetDepth(1.0f);
  overlayCamera->SetBackgroundColor(Color::Black());
  EXPECT_EQ(LitCount(Render(*overlayCamera)), 0);
  EXPECT_FALSE(PhysicsDebugView::Toggle(scene));
  EXPECT_EQ(LitCount(Render(*camera)), 0);
}

TEST_F(PhysicsDebugViewTest, MarksContactPointsWithTheirNormal) {
  Box({0.0f, -3.5f}, {6.0f, 1.0f});  // top face at y = -3
  GameObject* ball = Ball({0.0f, -2.0f}, 0.5f);
  const Collider2D& floor = *scene.Find("box")->GetComponent<Collider2D>();
  ASSERT_TRUE(loop.RunUntil([&] { return ball->GetComponent<CircleCollider2D>()->IsTouching(floor); }, 100));
  loop.RunFrames(5);
  PhysicsDebugView::Of(scene).SetEnabled(true);
  const Image img = Render(*camera);

  EXPECT_LE(Nearest(img, {0.0f, -3.0f}, PhysicsDebugView::kContactColor), 24) << "the contact point";
  // The normal is vertical: red half a unit above or below the point, none beside it.
  const bool up = Nearest(img, {0.0f, -2.5f}, PhysicsDebugView::kContactColor) <= 24;
  const bool down = Nearest(img, {0.0f, -3.5f}, PhysicsDebugView::kContactColor) <= 24;
  EXPECT_TRUE(up != down) << "up " << up << " down " << down;
  EXPECT_GT(Nearest(img, {0.6f, -3.0f}, PhysicsDebugView::kContactColor), 60);
  EXPECT_GT(Nearest(img, {-2.0f, -3.0f}, PhysicsDebugView::kContactColor), 60);

  // Nothing touching, nothing marked.
  ball->transform().SetPosition({0.0f, 3.0f, 0.0f});
  ball->GetComponent<RigidBody2D>()->SetGravityScale(0.0f);
  ball->GetComponent<RigidBody2D>()->SetVelocity({0.0f, 0.0f});
  loop.RunFrames(2);
  const Image apart = Render(*camera);
  EXPECT_GT(Nearest(apart, {0.0f, -3.0f}, PhysicsDebugView::kContactColor), 60);
}

}  // namespace
}  // namespace engine::testing_physics
