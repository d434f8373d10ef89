// WaterFlowController: records its object's rightward direction on its first frame
// (normalised; zero when too short). Nothing else reads it; maps may carry it.
#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/component.h"

class WaterFlowController : public engine::Component {
 public:
  engine::Vector2 flowDirection{1.0f, 0.0f};
  float flowStrength = 1.0f;
  float turbulence = 0.5f;

  void Start() override {
    const engine::Vector2 right = transform().right();
    const float length = right.Magnitude();
    flowDirection = length < 0.00001f ? engine::Vector2{} : right / length;
  }
};
