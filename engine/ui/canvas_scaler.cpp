#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screenPixels) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenPixels.x <= 0.0f ||
      screenPixels.y <= 0.0f) {
    return 1.0f;
  }
  // Blending logarithms keeps the result symmetric: halving the width and doubling
  // the height at match 0.5 leaves the scale at 1.
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
