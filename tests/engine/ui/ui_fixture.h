// A small interface scene for the ui tests: one overlay canvas scaled from the
// 1080 x 1920 design to a 540 x 960 screen (half a pixel per design unit), with a
// GraphicRaycaster, and helpers that make widgets and press the pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app/frame_loop.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_image.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Screen::SetSize(540, 960);
    Scene::SetActive(&scene);
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    Screen::SetSize(540, 960);
  }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = scene.CreateGameObject(name);
    go->SetLayer(Layers::NameToLayer("UI"));
    RectTransform::GetOrAdd(*go);
    auto* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    return c;
  }

  /// A widget of size (w, h) design units centred at anchored position pos.
  GameObject* MakeWidget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->SetLayer(Layers::NameToLayer("UI"));
    RectTransform& rt = RectTransform::GetOrAdd(*go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
  }
  GameObject* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = MakeWidget(name, parent, pos, size);
    go->AddComponent<UIImage>();
    return go;
  }

  UIEventSystem& events() { return UIEventSystem::Of(scene); }
  /// Screen pixel of a design-unit point relative to the canvas centre.
  static Vector2 ScreenOf(Vector2 design) { return {270.0f + design.x * 0.5f, 480.0f + design.y * 0.5f}; }
  void Tap(Vector2 screen) {
    events().input().PushDown(screen);
    events().input().PushUp(screen);
    loop.RunFrame();
  }

  Scene scene;
  FrameLoop loop{scene};
  Canvas* canvas = nullptr;
};

}  // namespace engine::testing
