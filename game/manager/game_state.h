// The game's state, owned by the GameManager.
#pragma once

#include <cstdint>

enum class GameState : int32_t {
  PREGAME = 0,
  RUNNING = 1,
  PAUSED = 2,
  GAME_OVER = 3,
};
