// LevelUnlockManager: the rule by which winning a level unlocks the next one. A win
// unlocks the level right after the unbroken run of cleared levels from level 1, and
// only when the won level was inside or right after that run; levels unlocked out of
// order (an advertisement in the directory) do not extend the run until every level
// before them is cleared. The victory panel calls UnlockLevel(won id + 1) after storing
// the stars.
#pragma once

#include <cstdint>

#include "game/manager/singleton.h"

class LevelUnlockManager : public Singleton<LevelUnlockManager> {
 public:
  int32_t newestLevelIndex = 0;       // kept for the stored layout; no operation uses it
  int32_t newestClearLevelIndex = 0;  // the result of the last newest-level search

  void UnlockLevel(int32_t currentLevelIndex);
};
