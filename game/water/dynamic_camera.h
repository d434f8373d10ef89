// DynamicCamera: on the scene's camera rig. On its first frame it fits the main
// camera's orthographic half-height so that the design width (designWidth /
// pixelsPerUnit world units, 10.8 with the defaults) spans the screen's width
// whatever its aspect, then sets up the WaterCamera below it.
#pragma once

#include "engine/scene/component.h"

class DynamicCamera : public engine::Component {
 public:
  float designWidth = 1080.0f;
  float designHeight = 1920.0f;
  float pixelsPerUnit = 100.0f;

  /// The half-height that fits the design width to a screen of this size.
  float FitHalfHeight(int screenWidth, int screenHeight) const;

  void Start() override;
};
