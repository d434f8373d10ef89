// How a mosquito behaves: only Simple ones fly by themselves; the others only turn to
// face their target.
#pragma once

#include <cstdint>

enum class EnemyType : int32_t {
  Simple = 0,
  Guardian = 1,
  tracker = 2,
};
