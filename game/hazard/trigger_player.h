// TriggerPlayer: a small water sensor, a child of a drop with a trigger collider of its
// own. When it touches a character (layer "Player") it marks its drop (Water::isTrigger)
// so that traps can tell the drop reached a character.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Water;

class TriggerPlayer : public engine::Component {
 public:
  engine::Ref<Water> water;

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
