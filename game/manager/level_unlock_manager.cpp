#include "game/manager/level_unlock_manager.h"

#include "engine/core/log.h"
#include "game/manager/store_manager.h"

void LevelUnlockManager::UnlockLevel(int32_t currentLevelIndex) {
  StoreManager* store = StoreManager::Instance();
  if (!store) return;
  newestClearLevelIndex = store->GetNewestLevelIndex();
  const int32_t next = newestClearLevelIndex + 1;
  // The store's bound is the row count of the level table, read at start-up.
  if (next > store->AllMapNum) {
    engine::Log::Info(" ----------暂无新关卡---------- ");
    return;
  }
  if (store->HasIntKey(currentLevelIndex + 1) || next < currentLevelIndex) {
    engine::Log::Info(" ----------非连续关卡,不解锁关卡------------ ");
    return;
  }
  engine::Log::Info(" ----------连续关卡,解锁关卡---------- ");
  store->UnlockLevel(next);
}
