/*
 * Shortcuts that create an object in the given scene, add and configure its components, and return
 * the part a caller is likely to adjust next. They keep no state of their own, and the interface
 * helpers look up the layer named UI on each call, so that name must be registered first.
 */
#include "engine/scenes/scene_kit.h"

#include "engine/render/text_mesh.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"

namespace engine {

TextMesh* SceneKit::AddText(Scene& scene, const std::string& text, Vector3 at, float size, Color color, float outline,
                            int sortingOrder) {
  GameObject* go = scene.CreateGameObject("text");
  go->transform().SetPosition(at);
  auto* t = go->AddComponent<TextMesh>();
  t->text = text;
  t->style.size = size;
  t->style.color = color;
  t->style.align = TextAlign::Center;
  t->style.outlineWidth = outline;
  t->SetSortingOrder(sortingOrder);
  return t;
}

GameObject* SceneKit::AddWidget(Scene& scene, const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->SetLayer(Layers::NameToLayer("UI"));
  // The widget is placed through its RectTransform, so pos is relative to its anchors and size is
  // added to the area they span.
  RectTransform& rt = RectTransform::GetOrAdd(*go);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return go;
}

Canvas* SceneKit::AddCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* go = scene.CreateGameObject(name);
  go->SetLayer(Layers::NameToLayer("UI"));
  RectTransform::GetOrAdd(*go);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  go->AddComponent<CanvasScaler>();
  // The raycaster is what lets pointer input find the canvas's graphics.
  go->AddComponent<GraphicRaycaster>();
  return canvas;
}

}  // namespace engine
