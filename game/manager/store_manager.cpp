/*
 * Keeps level progress and settings as entries of the default key-value store, which the getters
 * read afresh; only the level count is cached, in AllMapNum. Init has to run first, because that
 * count starts at 0 and the range-checked calls refuse ids above it. Whether a level is cleared is
 * not stored but derived from its unlock key and its stars, and the search for the newest level
 * builds on that.
 */
#include "game/manager/store_manager.h"

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "game/config/table_config.h"
#include "game/manager/event_center.h"

namespace {
// The id comes first: 12 with "_LevelUnlock" gives "12_LevelUnlock".
std::string Key(int32_t id, const std::string& suffix) { return std::to_string(id) + suffix; }
}  // namespace

engine::KeyValueStore& StoreManager::Store() { return engine::KeyValueStore::Default(); }

void StoreManager::Init() {
  Singleton<StoreManager>::Init();
  const TableConfig* tables = TableConfig::Instance();
  AllMapNum = tables ? static_cast<int32_t>(tables->MapCount()) : 0;
  // Has to follow the assignment of AllMapNum, or the range check would refuse level 1. With no
  // level table the count is 0 and nothing is unlocked.
  UnlockLevel(1);
  engine::Log::Info("CameManager单例初始化完成");
}

void StoreManager::UnlockLevel(int32_t levelIndex) {
  if (levelIndex > AllMapNum) return;
  Store().SetInt(Key(levelIndex, LevelUnlock), 1);
  Store().SetInt(LEVEL_ID, levelIndex);
  // Published after both writes, so a listener that reads the store sees the new state. The event
  // center is null while the application quits.
  if (EventCenter* events = EventCenter::Instance())
    events->TriggerEvent(CustomEventType::updateMapStatue, static_cast<float>(levelIndex));
}

void StoreManager::SetLevelStars(int32_t levelID, int32_t stars) {
  if (levelID > AllMapNum) return;
  Store().SetInt(Key(levelID, LevelStar), stars);
}

int32_t StoreManager::GetLevelStars(int32_t levelID) const {
  if (levelID > AllMapNum) return -1;
  return Store().GetInt(Key(levelID, LevelStar), 0);
}

bool StoreManager::HasIntKey(int32_t index) const {
  if (index > AllMapNum) return false;
  return Store().HasKey(Key(index, LevelUnlock));
}

bool StoreManager::GetLevelUnlockStatue(int32_t levelID) const {
  return Store().GetInt(Key(levelID, LevelUnlock), 0) == 1;
}

int32_t StoreManager::GetLevelStatue(int32_t index) const { return Store().GetInt(Key(index, LevelUnlock), 0); }

// The key test comes first because GetLevelStars answers -1 above AllMapNum, which would otherwise
// pass as a non-zero star count.
bool StoreManager::IsCleared(int32_t index) const { return HasIntKey(index) && GetLevelStars(index) != 0; }

bool StoreManager::IsContinuousToIndex(int32_t index) const {
  if (index < 1 || !IsCleared(index)) return false;
  // On long level lists an early gap usually shows at one of three samples, which
  // spares the full scan.
  if (index > 50) {
    // For index 80 the samples are 20, 40 and 60. They can only reject early; passing them still
    // leads to the full scan.
    for (int32_t sample : {index / 4, index / 2, (3 * index) / 4}) {
      if (!IsCleared(sample)) return false;
    }
  }
  for (int32_t i = 1; i <= index; ++i) {
    if (!IsCleared(i)) return false;
  }
  return true;
}

int32_t StoreManager::GetNewestLevelIndex() const {
  if (IsContinuousToIndex(AllMapNum)) return AllMapNum;
  if (AllMapNum < 1) return 0;
  // Binary search works because a run unbroken to mid is unbroken to every smaller level. With 10
  // levels and 1 to 3 cleared, mid goes 5 (no), 2 (yes), 3 (yes), 4 (no), and the answer is 3, the
  // last level of the run. It stays 0 when level 1 is not cleared.
  int32_t low = 1, high = AllMapNum, best = 0;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (IsContinuousToIndex(mid)) {
      best = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return best;
}

void StoreManager::SetLevelID(int32_t index) { Store().SetInt(LEVEL_ID, index); }

int32_t StoreManager::GetLevelID() const { return Store().GetInt(LEVEL_ID, 1); }

bool StoreManager::GetIsPrivacyAgreed() const { return Store().GetInt(kPrivacyKey, 0) == 0; }

void StoreManager::SetIsPrivacyAgreed() { Store().SetInt(kPrivacyKey, 1); }

// An absent key reads as 1, so music, effects and vibration are on until a value is stored.
int32_t StoreManager::GetAudioMusicStatue() const { return Store().GetInt(kMusicKey, 1); }
int32_t StoreManager::GetAudioEffectStatue() const { return Store().GetInt(kEffectKey, 1); }
int32_t StoreManager::GetVibrationStatue() const { return Store().GetInt(kVibrationKey, 1); }
void StoreManager::SetAudioMusicStatue(int32_t on) { Store().SetInt(kMusicKey, on); }
void StoreManager::SetAudioEffectStatue(int32_t on) { Store().SetInt(kEffectKey, on); }
void StoreManager::SetVibrationStatue(int32_t on) { Store().SetInt(kVibrationKey, on); }

bool StoreManager::HasLocalizationEnumKey() const { return Store().HasKey(LocalizationEnum); }

std::string StoreManager::GetLocalizationEnumKey() const { return Store().GetString(LocalizationEnum, ""); }

void StoreManager::SetLocalizationEnumKey(LocaleEnum currentLanguage) {
  Store().SetString(LocalizationEnum, ToString(currentLanguage));
}
