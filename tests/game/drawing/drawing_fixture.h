// Fixture of the drawing suites: the game fixture plus the project's layers and tags,
// every component registered, the real input path (InputSystem, the interface's event
// system) and the DrawingSandbox with the real line template, its first frame run.
// Pointer helpers take world positions and run one frame each, as a hand would.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/project_settings.h"
#include "engine/render/camera.h"
#include "engine/templates/engine_components.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/drawing/drawing_sandbox.h"
#include "game/manager/event_center.h"
#include "tests/game/game_fixture.h"

namespace game::test {

class DrawingFixture : public GameFixture {
 protected:
  DrawingFixture() {
    engine::ProjectSettings::Load(engine::ProjectSettings::DefaultFolder());
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    input = scene.AddSystem(std::make_unique<engine::InputSystem>());
    parts = DrawingSandbox::Build(scene);
    gen = parts.generator;
    EventCenter::Instance()->Subscribe(CustomEventType::CurveBarrierGenerated, [this](float) { ++generated; });
    EventCenter::Instance()->Subscribe(CustomEventType::CurveBarrierStarted, [this](float) { ++started; });
    loop.RunFrame();
  }

  engine::Vector2 ToScreen(engine::Vector2 world) const {
    const engine::Vector3 s = parts.camera->WorldToScreenPoint(engine::Vector3{world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  void Down(engine::Vector2 world) {
    engine::Input::PushPointerDown(ToScreen(world));
    loop.RunFrame();
  }
  void Move(engine::Vector2 world) {
    engine::Input::PushPointerMove(ToScreen(world));
    loop.RunFrame();
  }
  void Up(engine::Vector2 world) {
    engine::Input::PushPointerUp(ToScreen(world));
    loop.RunFrame();
  }
  /// Press at the first point, a move per later point, release at the last.
  void Stroke(const std::vector<engine::Vector2>& points) {
    Down(points.front());
    for (size_t i = 1; i < points.size(); ++i) Move(points[i]);
    Up(points.back());
  }
  /// Barriers in use: active children of the line object.
  std::vector<engine::GameObject*> ActiveBarriers() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : gen->transform().children())
      if (t->gameObject().activeSelf()) out.push_back(&t->gameObject());
    return out;
  }

  engine::InputSystem* input = nullptr;
  DrawingSandbox::Parts parts;
  CurveBarrierGenerator* gen = nullptr;
  int generated = 0;
  int started = 0;
};

}  // namespace game::test
