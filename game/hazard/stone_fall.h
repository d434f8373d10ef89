// StoneFall: a stone (tag "Stone": a character it touches dies) that rests weightless
// until the barrier exists, then falls with gravityScale.
#pragma once

#include "engine/scene/component.h"

class StoneFall : public engine::Component {
 public:
  float gravityScale = 2.0f;

  /// Handler of CurveBarrierGenerated.
  void StartFalling(float _index);

  void Start() override;
  void OnDisable() override;
};
