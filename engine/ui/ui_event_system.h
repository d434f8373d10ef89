// UIEventSystem: routes the primary pointer to the interface. Each frame (at the
// start, after InputSystem has latched the frame's input) it lays out every root
// canvas and walks the frame's pointer events in order (Input::pointerEvents): for
// each it finds the topmost widget under the pointer (canvases by sorting layer and
// order, later registration on top when equal; inside a canvas the later sibling in
// hierarchy order), then delivers press, release, click, enter/exit, drag and
// scroll events through the handler interfaces. A release is hit-tested once, at
// its own position: a click needs the press and the release on the same handler,
// so a press off a button and a release on it do not click, and two taps within
// one frame click twice. A run of moves with nothing between them is taken at its
// last position. A drag that moves farther than dragThreshold pixels from the press
// goes to the nearest drag handler (a scroll view), and the press below it then
// does not click. The mouse wheel scrolls the nearest scroll handler under the
// pointer.
//
// Hit rules: a widget takes the pointer when it is an active, enabled Graphic with
// raycastTarget set, on a canvas with a GraphicRaycaster, inside every RectMask2D
// above it, and no CanvasGroup above it has alpha 0 or blocksRaycasts false.
//
// Input is read only in a scene that has an InputSystem (which latches it); events
// can also be handed over directly (Process).
//
// One per scene: Of(scene) adds it on first use (canvases do, when enabled);
// Current() is the active scene's, or null when it has none.
#pragma once

#include <vector>

#include "engine/input/pointer_event.h"
#include "engine/math/vector2.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/system_order.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Scene;

struct UIRaycastResult {
  GameObject* gameObject = nullptr;  // the hit widget's object
  const Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas it sorts in
  int sortingOrder = 0;
  int depth = 0;  // drawing index inside its canvas
};

class UIEventSystem : public SceneSystem {
 public:
  static UIEventSystem& Of(Scene& scene);
  /// The active scene's event system, or null.
  static UIEventSystem* Current();

  explicit UIEventSystem(Scene& scene) : scene_(&scene) {}
  /// After the InputSystem has latched the frame's input.
  int order() const override { return SystemOrder::kInterfaceEvents; }
  void OnFrameBegin() override;
  void OnSceneClear() override;

  /// Pixels the pointer must move from the press before a drag starts.
  float dragThreshold = 10.0f;

  /// Lays out every root canvas for its camera or the screen.
  void UpdateLayouts();
  /// Delivers pointer events now, in order (OnFrameBegin does this with Input's
  /// events of the frame). Positions are screen pixels; world events are skipped.
  void Process(const std::vector<PointerEvent>& events);

  /// Every widget under a screen point, topmost first.
  std::vector<UIRaycastResult> RaycastAll(Vector2 screenPos);
  /// Whether a widget on the layer named "UI" is under the screen point. A canvas's
  /// widgets are on its layer unless they say otherwise (see HitLayer), so a panel
  /// needs "layer": "UI" on its canvas only.
  bool IsPointerOverUI(Vector2 screenPos);
  /// The layer a widget counts on for IsPointerOverUI: its own when it is not the
  /// Default layer (it said otherwise), else that of the nearest object above it that
  /// is on another layer or holds a canvas.
  static int HitLayer(const GameObject& widget);
  /// The same for the pointer's position as last delivered.
  bool IsPointerOverUI() { return IsPointerOverUI(data_.position); }

  /// The pointer as last delivered.
  const PointerEventData& pointer() const { return data_; }
  bool isPointerDown() const { return pressed_; }

  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  GameObject* TopHit(Vector2 screenPos);
  void HandleDown(Vector2 pos);
  /// The pointer at pos, with the widget there already found.
  void HandleMove(Vector2 pos, GameObject* hit);
  void HandleUp(Vector2 pos);
  void HandleScroll(Vector2 pos, Vector2 steps);
  void UpdateHover(GameObject* hit);

  Scene* scene_;
  std::vector<Canvas*> canvases_;
  int nextRegistration_ = 0;
  PointerEventData data_;
  bool pressed_ = false;
  std::vector<Ref<GameObject>> hovered_;
};

}  // namespace engine
