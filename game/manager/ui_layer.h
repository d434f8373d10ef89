// The six interface layers a panel can be shown on. Each has a root canvas under the
// UIManager; the sorting orders put pop-ups over system panels (see UIManager).
#pragma once

#include <cstdint>

enum class UILayer : int32_t {
  Background = 0,
  Normal = 1,
  PopUp = 2,
  System = 3,
  Ad = 4,
  Loading = 5,
};
