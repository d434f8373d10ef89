// The ui tests' fixture over the shared interface scene (engine/scenes/interface_scene.h),
// with helpers that make widgets and press the pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/screen.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scenes/interface_scene.h"
#include "engine/scenes/scene_kit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/engine_test.h"

namespace engine::testing {

class UiFixture : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    Scene::SetActive(&scene);
    scene.AddSystem(std::make_unique<InputSystem>());  // the interface reads Input's events
    canvas = InterfaceScene::Build(scene);
  }
  Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    return SceneKit::AddCanvas(scene, name, sortingOrder);
  }

  /// A widget of size (w, h) design units centred at anchored position pos.
  GameObject* MakeWidget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    return SceneKit::AddWidget(scene, name, parent, pos, size);
  }
  GameObject* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = MakeWidget(name, parent, pos, size);
    go->AddComponent<UIImage>();
    return go;
  }

  UIEventSystem& events() { return UIEventSystem::Of(scene); }
  /// Screen pixel of a design-unit point relative to the canvas centre.
  static Vector2 ScreenOf(Vector2 design) { return InterfaceScene::ScreenOf(design); }
  void Tap(Vector2 screen) {
    Input::PushPointerDown(screen);
    Input::PushPointerUp(screen);
    loop.RunFrame();
  }

  Scene scene;
  FrameLoop loop{scene};
  Canvas* canvas = nullptr;
};

}  // namespace engine::testing
