// CanvasScaler: how many screen pixels one canvas unit takes on a root Canvas.
// ScaleWithScreenSize compares the screen with a reference resolution (the game's
// 1080 x 1920 portrait design) and blends the width and height ratios in log space
// by matchWidthOrHeight (0 = match width, 1 = match height), so a 1080-wide design
// fills any window width exactly when matching width. Expand instead takes the smaller
// of the two ratios, so the whole reference area stays visible in any window (a
// portrait design in a landscape window keeps its full height). ConstantPixelSize uses
// scaleFactor as given. The UISystem asks it once per frame during layout.
#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// Design resolution in canvas units.
  Vector2 referenceResolution{1080.0f, 1920.0f};
  /// 0 matches width, 1 matches height, between blends logarithmically.
  float matchWidthOrHeight = 0.0f;
  /// Pixels per canvas unit in ConstantPixelSize mode.
  float scaleFactor = 1.0f;

  /// Pixels per canvas unit for a screen (or camera viewport) of screenPixels.
  float ComputeScaleFactor(Vector2 screenPixels) const;
};

}  // namespace engine
