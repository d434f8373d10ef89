// BanArea: a forbidden drawing area. Its collider sits on the layer "BanArea", which
// the drawing component counts as an obstacle; the area shows while the player draws
// (a BanAreaRenderer on the same object paints it as a hatched zone) and disappears
// for the rest of the level in the frame CurveBarrierGenerated is published.
#pragma once

#include "engine/scene/component.h"

class BanArea : public engine::Component {
 public:
  void Start() override;
  void OnDisable() override;
  /// Deactivates the area's object (the handler of CurveBarrierGenerated).
  void Hide(float value);
};
