// A mosquito's state. None and Attaking are never entered.
#pragma once

#include <cstdint>

enum class EnemyStatue : int32_t {
  None = 0,
  Chasing = 1,
  Bouncing = 2,
  Attaking = 3,
  patroling = 4,
};
