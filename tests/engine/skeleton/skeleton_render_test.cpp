/*
 * Checks that a skeleton's state reaches the screen, at three depths: the vertices written to a
 * draw list, the pixels of a rendered image, and a component built from a template. The drawer
 * tests change slot and skeleton colours directly and draw again. The scene tests run a frame
 * first so that the component loads its skeleton, then change the skeleton, the clock or the
 * transform and look at the time reached or at single pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_components.h"
#include "engine/skeleton/skeleton_drawer.h"
#include "engine/templates/templates.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/engine/engine_test.h"

using namespace engine;

namespace {

// Takes the maximum because alpha varies within a shape, falling off at feathered edges; an empty
// list gives 0.
float MaxAlpha(const DrawList& list) {
  float a = 0.0f;
  for (const DrawBatch& b : list.batches())
    for (const DrawVertex& v : b.vertices) a = std::max(a, v.color.a);
  return a;
}

TEST(SkeletonDrawer, SlotColourAndAttachmentShowInTheVertices) {
  Skeleton sk(test::ArmData());
  Slot* dot = sk.FindSlot("dot");
  DrawList list;
  SkeletonDrawer::Draw(sk, Matrix2D::Identity(), list);
  ASSERT_GT(list.triangleCount(), 0);
  for (const DrawVertex& v : list.batches()[0].vertices) {
    EXPECT_EQ(v.color.WithAlpha(1), Color(0, 1, 0)) << "green art, white slot";
    // the circle sits at x 1.5 (bone "lower" at 1, shape at 0.5), radius 0.25 plus feathering
    EXPECT_NEAR(v.position.x, 1.5f, 0.3f);
  }

  // Slot colour multiplies the art: green (0, 1, 0) times 0.5 leaves green at 0.5, and the slot's
  // alpha of 0.5 carries over. The skeleton's own 0.5 then brings alpha down to 0.25.
  dot->color = Color(1, 0.5f, 1, 0.5f);
  list.Clear();
  SkeletonDrawer::Draw(sk, Matrix2D::Identity(), list);
  EXPECT_FLOAT_EQ(MaxAlpha(list), 0.5f);
  for (const DrawVertex& v : list.batches()[0].vertices) EXPECT_FLOAT_EQ(v.color.g, 0.5f);

  sk.color = Color(1, 1, 1, 0.5f);  // the whole skeleton's tint multiplies in
  list.Clear();
  SkeletonDrawer::Draw(sk, Matrix2D::Identity(), list);
  EXPECT_FLOAT_EQ(MaxAlpha(list), 0.25f);

  dot->color = Color(1, 1, 1, 0);
  list.Clear();
  SkeletonDrawer::Draw(sk, Matrix2D::Identity(), list);
  EXPECT_EQ(list.triangleCount(), 0) << "a transparent slot draws nothing";

  // Both tints go back to white so that the blue of the other attachment arrives unchanged.
  dot->color = Color::White();
  sk.color = Color::White();
  ASSERT_TRUE(sk.SetAttachment(*dot, "big"));
  list.Clear();
  SkeletonDrawer::Draw(sk, Matrix2D::Identity(), list);
  EXPECT_EQ(list.batches()[0].vertices[0].color.WithAlpha(1), Color(0, 0, 1));
}

class SkeletonSceneTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    camera->SetOrthographicSize(kHalfHeight);
    camera->SetBackgroundColor(Color::Hex(0xBFE6F2));
    GameObject* go = scene.CreateGameObject("bather");
    bather = go->AddComponent<SkeletonAnimation>();
    // Set before any frame runs, because the component reads these when it starts.
    bather->skeletonDataAsset = "bather";
    bather->animationName = "idle";
  }

  Image Render() {
    Image img;
    EXPECT_TRUE(RenderSystem::Of(scene).RenderCameraToImage(*camera, kPixels, kPixels, img));
    return img;
  }
  /// The image pixel showing a world point (camera at the origin).
  Color PixelAt(const Image& img, Vector3 world) const {
    // Height 2 units over 200 pixels gives 100 pixels per unit. World (0.5, 0.25) lands on pixel
    // (150, 75); y is subtracted because image rows count downwards.
    float ppu = kPixels / (2.0f * kHalfHeight);
    return img.GetPixel(static_cast<int>(kPixels / 2 + world.x * ppu), static_cast<int>(kPixels / 2 - world.y * ppu));
  }

  static constexpr float kHalfHeight = 1.0f;
  static constexpr int kPixels = 200;
  Scene scene;
  FrameLoop loop{scene};
  Camera* camera = nullptr;
  SkeletonAnimation* bather = nullptr;
};

TEST_F(SkeletonSceneTest, RevealedBumpShowsInTheRenderedPicture) {
  loop.RunFrames(3);
  Skeleton* sk = bather->skeleton();
  ASSERT_NE(sk, nullptr);
  Slot* bump = sk->FindSlot("to_bao");
  ASSERT_TRUE(bump && bump->attachment());
  // The shape's centre is in bone space: the bone takes it to skeleton space, and the object's
  // transform then takes it to the world.
  Vector2 centre = bump->bone().LocalToWorld(bump->attachment()->shapes[0].center);
  Vector3 world = bather->transform().TransformPoint({centre.x, centre.y, 0});

  Color before = PixelAt(Render(), world);
  EXPECT_GT(before.G8(), 170) << "hidden bump: the cream head shows";
  // No frame runs between the two renders, so the colour of this slot is the only difference
  // between the pictures.
  bump->color = Color::White();  // what a bite does
  Color after = PixelAt(Render(), world);
  EXPECT_GT(after.R8(), 200);
  EXPECT_LT(after.G8(), 150) << "the red bump shows";
  EXPECT_LT(after.B8(), 150);
}

TEST_F(SkeletonSceneTest, AdvancesWithScaledFrameTimeAndItsOwnTimeScale) {
  loop.RunFrames(1);  // Start loads the skeleton and sets "idle"
  TrackEntry* idle = bather->state()->GetCurrent(0);
  ASSERT_NE(idle, nullptr);
  float t0 = idle->trackTime();
  Time::setTimeScale(0.5f);
  bather->timeScale = 2.0f;
  loop.RunFrames(60);
  // Scales 0.5 and 2 cancel out, so 60 frames advance the track by 60 frame lengths. Track time
  // does not wrap at the loop, so the difference holds for any animation length.
  EXPECT_NEAR(idle->trackTime() - t0, 60.0f / static_cast<float>(Time::targetFrameRate()), 1e-3f);

  Time::setTimeScale(0.0f);  // a paused game freezes the character
  float frozen = idle->trackTime();
  loop.RunFrames(10);
  EXPECT_FLOAT_EQ(idle->trackTime(), frozen);
}

TEST_F(SkeletonSceneTest, MirroredObjectDrawsTheSkeletonMirrored) {
  // The character turns round by a negative x scale on its object.
  loop.RunFrames(1);
  Slot* nose = bather->skeleton()->FindSlot("nose");
  // just below the middle of the nose, clear of its highlight
  Vector2 local = nose->bone().LocalToWorld(nose->attachment()->shapes[0].center + Vector2{0.01f, -0.015f});
  auto isNose = [](Color c) { return c.R8() > 200 && c.G8() < 150; };
  ASSERT_TRUE(isNose(PixelAt(Render(), {local.x, local.y, 0})));
  bather->transform().SetLocalScale({-1, 1, 1});
  Image img = Render();
  EXPECT_TRUE(isNose(PixelAt(img, {-local.x, local.y, 0}))) << "the pink nose is now on the other side";
  // The old spot is checked as well, to rule out a nose drawn on both sides or one so near the
  // middle that mirroring hardly moves it.
  EXPECT_FALSE(isNose(PixelAt(img, {local.x, local.y, 0})));
}

}  // namespace

namespace {

TEST(SkeletonTemplate, TemplateSetsUpAPlayingSkeleton) {
  Time::Reset();
  // Has to come before the template is read, which names the component type only as text.
  RegisterSkeletonComponents();
  Scene scene;
  FrameLoop loop(scene);
  const char* text = R"({"name": "Enemy", "components": [{"type": "SkeletonAnimation", "fields": {
      "skeletonDataAsset": "mosquito", "animationName": "SY3", "loop": true, "timeScale": 2,
      "sortingLayerName": "Default", "sortingOrder": 5}}]})";
  GameObject* go = Templates::InstantiateText(scene, text, "enemy.json", nullptr);
  ASSERT_NE(go, nullptr);
  auto* anim = go->GetComponent<SkeletonAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->sortingOrder(), 5);
  // The first frame after a clock reset has zero delta, so a second one is needed before the track
  // time can be above 0.
  loop.RunFrames(2);
  ASSERT_TRUE(anim->valid());
  TrackEntry* entry = anim->state()->GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->animationName(), "SY3");
  EXPECT_TRUE(entry->loop);
  EXPECT_GT(entry->trackTime(), 0.0f);
}

}  // namespace
