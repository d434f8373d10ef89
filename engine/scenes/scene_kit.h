// Small builders the shared scenes (showcase, golden picture, interface fixture,
// benchmarks) make their objects with, so that every scene sets up text and widgets
// the same way.
#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Canvas;
class Scene;
class TextMesh;
class Transform;

class SceneKit {
 public:
  /// A world-space label centred at `at`: size and outline width in world units,
  /// the house outline colour, drawn at sortingOrder within the default layer.
  static TextMesh* AddText(Scene& scene, const std::string& text, Vector3 at, float size, Color color, float outline,
                           int sortingOrder);
  /// An interface object on the "UI" layer with a RectTransform of size (design
  /// units) at anchored position pos under parent.
  static GameObject* AddWidget(Scene& scene, const std::string& name, Transform* parent, Vector2 pos, Vector2 size);
  /// A screen-space overlay canvas on the "UI" layer, scaled from the 1080 x 1920
  /// design (CanvasScaler defaults) and hit-tested by a GraphicRaycaster.
  static Canvas* AddCanvas(Scene& scene, const std::string& name, int sortingOrder);
};

}  // namespace engine
