// Clean or dirty water: a source's kind and a drop's.
#pragma once

#include <cstdint>

enum class WaterType : int32_t {
  Water = 0,
  DirtyWater = 1,
};
