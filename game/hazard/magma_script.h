// MagmaScript: a pool of lava. Its trigger's tag "Lava" does the work (characters die,
// drops are destroyed); the script keeps the lava sprite's own material, whose colour
// it pulses between the lava's two tones so the surface glows.
#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class SpriteRenderer;
}

class MagmaScript : public engine::Component {
 public:
  /// Seconds of one glow cycle.
  float glowPeriod = 1.6f;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> _sprite;
  float _phase = 0.0f;
};
