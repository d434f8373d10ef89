// StoreManager: the game's gateway to the persistent key-value store for progress and
// settings: which levels are unlocked (id + "_LevelUnlock"), the best stars of each
// (id + "_LevelStars"), the last level id ("LEVEL_ID"), whether the privacy panel was
// shown ("isPrivacyAgreed"), the audio switches ("Music", "Effect", "Vibration") and
// the language ("LocalizationEnum"). It also answers which level is the first one not
// yet cleared in an unbroken run from level 1 (GetNewestLevelIndex).
//
// Ids count from 1 to AllMapNum (the rows of the level table); ids above it are refused
// silently by the writers and answered with -1 by GetLevelStars. Every write is durable
// when it returns (the engine store); nothing here flushes.
#pragma once

#include <cstdint>
#include <string>

#include "game/manager/locale_enum.h"
#include "game/manager/singleton.h"

namespace engine {
class KeyValueStore;
}

class StoreManager : public Singleton<StoreManager> {
 public:
  static inline std::string LevelUnlock = "_LevelUnlock";
  static inline std::string LevelStar = "_LevelStars";
  static inline std::string LEVEL_ID = "LEVEL_ID";
  static constexpr const char* LocalizationEnum = "LocalizationEnum";
  static constexpr const char* kPrivacyKey = "isPrivacyAgreed";
  static constexpr const char* kMusicKey = "Music";
  static constexpr const char* kEffectKey = "Effect";
  static constexpr const char* kVibrationKey = "Vibration";

  int32_t AllMapNum = 0;

  /// AllMapNum from the level table, then unlocks level 1 (publishing updateMapStatue).
  void Init() override;

  void UnlockLevel(int32_t levelIndex);
  void SetLevelStars(int32_t levelID, int32_t stars);
  int32_t GetLevelStars(int32_t levelID) const;
  bool HasIntKey(int32_t index) const;
  bool GetLevelUnlockStatue(int32_t levelID) const;
  int32_t GetLevelStatue(int32_t index) const;
  int32_t GetNewestLevelIndex() const;
  void SetLevelID(int32_t index);
  int32_t GetLevelID() const;

  /// True while the privacy panel has not been shown yet.
  bool GetIsPrivacyAgreed() const;
  void SetIsPrivacyAgreed();

  int32_t GetAudioMusicStatue() const;
  int32_t GetAudioEffectStatue() const;
  int32_t GetVibrationStatue() const;
  void SetAudioMusicStatue(int32_t on);
  void SetAudioEffectStatue(int32_t on);
  void SetVibrationStatue(int32_t on);

  bool HasLocalizationEnumKey() const;
  std::string GetLocalizationEnumKey() const;
  void SetLocalizationEnumKey(LocaleEnum currentLanguage);

  const std::string& GetLevelUnlock() const { return LevelUnlock; }
  const std::string& GetLevelStar() const { return LevelStar; }
  const std::string& GetLEVEL_ID() const { return LEVEL_ID; }

 private:
  /// Levels 1..index all unlocked with at least one star.
  bool IsContinuousToIndex(int32_t index) const;
  bool IsCleared(int32_t index) const;
  static engine::KeyValueStore& Store();
};
