/*
 * Checks how local and world poses convert into each other through a parent that is moved, turned,
 * scaled or mirrored, and how the hierarchy behaves when objects change parent or sibling
 * position. Each test builds its own small scene, sets poses through one side of the conversion
 * and reads them back through the other.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
  Scene scene;
  auto* parent = scene.CreateGameObject("p");
  auto* child = scene.CreateGameObject("c", &parent->transform());
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  child->transform().SetLocalPosition({1, 0, 0});
  // The parent's scale makes (1, 0) into (2, 0), its 90 degree turn makes that (0, 2), and its
  // position gives (10, 2).
  ExpectNear(child->transform().position(), {10, 2, 0});
  EXPECT_NEAR(child->transform().rotation(), 90.0f, 1e-4f);
  child->transform().SetPosition({0, 0, 0});
  // The same steps undone in reverse: the world origin is (-10, 0) from the parent, (0, 10) after
  // turning back by 90 degrees, and (0, 5) after dividing by 2.
  ExpectNear(child->transform().localPosition(), {0, 5, 0});
  child->transform().SetRotation(45);
  EXPECT_NEAR(child->transform().localRotation(), -45.0f, 1e-4f);
  ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint({3, 4, 0})), {3, 4, 0});
}

TEST(Transform, MirroredParentFlipsChildRotationSense) {
  Scene scene;
  auto* parent = scene.CreateGameObject("p");
  auto* child = scene.CreateGameObject("c", &parent->transform());
  parent->transform().SetLocalScale({-1, 1, 1});
  child->transform().SetLocalPosition({1, 0, 0});
  child->transform().SetLocalRotation(30);
  ExpectNear(child->transform().position(), {-1, 0, 0});
  // One negative scale axis reverses the sense of rotation, so the sign flips in both directions:
  // local 30 reads as world -30, and world -60 is stored as local 60.
  EXPECT_NEAR(child->transform().rotation(), -30.0f, 1e-4f);
  child->transform().SetRotation(-60);
  EXPECT_NEAR(child->transform().localRotation(), 60.0f, 1e-4f);
}

TEST(Transform, ReparentKeepsWorldPoseAndSiblingOrder) {
  Scene scene;
  auto* a = scene.CreateGameObject("a");
  auto* b = scene.CreateGameObject("b");
  a->transform().SetPosition({5, 5, 0});
  a->transform().SetLocalRotation(30);
  b->transform().SetPosition({1, 1, 0});
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 1, 0});
  EXPECT_NEAR(b->transform().rotation(), 0.0f, 1e-4f);
  auto* c = scene.CreateGameObject("c", &a->transform());
  auto* d = scene.CreateGameObject("d", &a->transform());
  // The children were b, c, d in order of joining; moving d to the front gives d, b, c.
  d->transform().SetSiblingIndex(0);
  EXPECT_EQ(a->transform().GetChild(0), &d->transform());
  EXPECT_EQ(a->transform().GetChild(2), &c->transform());
  EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
  a->transform().SetParent(&b->transform());  // would make a cycle: refused
  EXPECT_EQ(a->transform().parent(), nullptr);
}
