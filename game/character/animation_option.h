// One weighted idle variation of a character's idle routine.
#pragma once

#include <functional>

#include "game/character/player_animation_state.h"

struct AnimationOption {
  PlayerAnimationState State = PlayerAnimationState::None;
  float Weight = 0.0f;
  /// Eligible only when absent or true.
  std::function<bool()> Condition;
};
