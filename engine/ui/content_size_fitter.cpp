/*
 * Resizes an object's rectangle to the size preferred by the first other enabled layout element on
 * it, one axis at a time.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::SetLayout() {
  const ILayoutElement* element = nullptr;
  for (const auto& c : gameObject().components()) {
    if (c.get() == this || !c->enabled()) continue;
    if ((element = dynamic_cast<const ILayoutElement*>(c.get()))) break;
  }
  if (!element) return;
  RectTransform& rt = RectTransform::GetOrAdd(gameObject());
  if (horizontalFit != FitMode::Unconstrained) {
    float w = element->preferredWidth();
    // A negative preference leaves the axis as it is, and an equal size is not written again.
    if (w >= 0.0f && w != rt.size().x) rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
  }
  if (verticalFit != FitMode::Unconstrained) {
    float h = element->preferredHeight();
    if (h >= 0.0f && h != rt.size().y) rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
}

}  // namespace engine
