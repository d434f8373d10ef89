// Level (stand-in until the level flow lands): the early finish a character asks for.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Player;

class Level : public engine::Component {
 public:
  std::vector<engine::Ref<Player>> players;
  bool finished = false;
  void FinishEarly();
};
