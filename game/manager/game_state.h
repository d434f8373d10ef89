// The game's state, owned by the GameManager. Entering a state has a side effect:
// PREGAME runs the loading step, RUNNING sets the time scale to 1, PAUSED to 0 (all
// scaled time, physics, routines and timers stop), GAME_OVER leaves it as it was.
#pragma once

#include <cstdint>

enum class GameState : int32_t {
  PREGAME = 0,
  RUNNING = 1,
  PAUSED = 2,
  GAME_OVER = 3,
};
