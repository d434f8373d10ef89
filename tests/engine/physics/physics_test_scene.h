// Small scene builders shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"
#include "tests/engine/engine_test.h"

namespace engine::testing_physics {

/// A fresh clock (50 frames per second: exactly one 0.02 s step per frame),
/// default physics settings and an active scene whose first (empty) frame has run.
class PhysicsTest : public engine::testing::EngineTest {
 protected:
  PhysicsTest() {
    Time::setTargetFrameRate(50);
    Scene::SetActive(&scene);
    loop.RunFrame();  // the first frame has no time step; from here each frame steps once
  }

  GameObject* Box(Vector2 position, Vector2 size, bool trigger = false) {
    auto* go = scene.CreateGameObject("box");
    go->transform().SetPosition({position.x, position.y, 0.0f});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return go;
  }
  GameObject* Ball(Vector2 position, float radius, bool dynamic = true) {
    auto* go = scene.CreateGameObject("ball");
    go->transform().SetPosition({position.x, position.y, 0.0f});
    if (dynamic) go->AddComponent<RigidBody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return go;
  }
  Vector2 Pos(GameObject* go) {
    Vector3 p = go->transform().position();
    return {p.x, p.y};
  }

  Scene scene;
  FrameLoop loop{scene};
};

}  // namespace engine::testing_physics
