#include "game/hazard/magma_script.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

void MagmaScript::Awake() { _sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(); }

void MagmaScript::Update() {
  engine::SpriteRenderer* sprite = _sprite.Get();
  if (!sprite || glowPeriod <= 0.0f) return;
  _phase = std::fmod(_phase + engine::Time::deltaTime() / glowPeriod, 1.0f);
  // A soft pulse: full white tint down to a slightly deeper orange and back.
  const float k = 0.5f + 0.5f * std::sin(_phase * 2.0f * engine::Mathf::kPi);
  sprite->SetColor(engine::Color{1.0f, 0.88f + 0.12f * k, 0.80f + 0.20f * k, 1.0f});
}
