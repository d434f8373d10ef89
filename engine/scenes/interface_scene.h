// The interface tests' scene: one overlay canvas scaled from the 1080 x 1920 design
// to a 540 x 960 screen (half a pixel per design unit), with a GraphicRaycaster.
#pragma once

#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class Scene;

class InterfaceScene {
 public:
  static constexpr int kScreenWidth = 540;
  static constexpr int kScreenHeight = 960;

  /// Sets the screen to 540 x 960 and adds the canvas ("Canvas", sorting order 0).
  static Canvas* Build(Scene& scene);
  /// Screen pixel of a design-unit point relative to the canvas centre.
  static Vector2 ScreenOf(Vector2 design) {
    return {kScreenWidth * 0.5f + design.x * 0.5f, kScreenHeight * 0.5f + design.y * 0.5f};
  }
};

}  // namespace engine
