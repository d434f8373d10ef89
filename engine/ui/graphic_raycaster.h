// GraphicRaycaster: marks a Canvas as one the pointer can hit. The UIEventSystem
// only tests the widgets of canvases carrying one (a purely decorative canvas can
// leave it out), then orders the hits by canvas sorting and hierarchy.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class GraphicRaycaster : public Component {
 public:
  /// Widgets seen from behind (mirrored by a negative scale) are not hit when set.
  bool ignoreReversedGraphics = true;
};

}  // namespace engine
