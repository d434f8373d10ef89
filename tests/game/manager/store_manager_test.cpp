/*
 * Exercises the level progress and settings kept in the key-value store, and the unlock rule built
 * on them. A level counts as cleared when it has both its unlock key and a star count above zero,
 * and the newest level is the last one in the unbroken run from level 1. LevelUnlockManager
 * compares a requested id with that run before it unlocks anything. AllMapNum bounds the ids, so
 * tests set it before they store progress.
 */
#include "game/manager/store_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_fixture.h"
#include "game/manager/event_center.h"
#include "game/manager/level_unlock_manager.h"

using engine::LogLevel;

namespace {

// A store over a level table of n rows, without loading tables: AllMapNum is the bound
// every operation checks.
struct StoreManagerTest : game::test::GameFixture {
  // The manager is a singleton, so calling this again changes the bound on the same instance and
  // leaves stored progress alone.
  StoreManager& Manager(int levels) {
    StoreManager& store = *StoreManager::Instance();
    store.AllMapNum = levels;
    return store;
  }
  void Clear(StoreManager& store, int from, int to) {
    for (int i = from; i <= to; ++i) {
      store.UnlockLevel(i);
      // The expression gives 1 to 3 stars and never 0, so every level in the range counts as
      // cleared: level 1 gets 2, level 2 gets 3 and level 3 gets 1.
      store.SetLevelStars(i, 1 + i % 3);
    }
  }
};

}  // namespace

TEST_F(StoreManagerTest, AFreshInstallPlaysLevelOneFirst) {
  std::vector<float> unlocked;
  // Subscribing before Init means an event raised there would be recorded too; the single 1.0
  // expected below comes from UnlockLevel(1).
  EventCenter::Instance()->Subscribe(CustomEventType::updateMapStatue, [&](float v) { unlocked.push_back(v); });
  StoreManager& store = *StoreManager::Instance();
  store.Init();  // no tables loaded: zero levels, so nothing can be unlocked
  EXPECT_EQ(store.AllMapNum, 0);
  EXPECT_FALSE(Store().HasKey("1_LevelUnlock"));

  store.AllMapNum = 40;
  store.UnlockLevel(1);
  EXPECT_EQ(Store().GetInt("1_LevelUnlock"), 1);
  EXPECT_EQ(Store().GetInt("LEVEL_ID"), 1);
  EXPECT_EQ(unlocked, std::vector<float>{1.0f});
  // Level 1 is unlocked but has no stars, so the run is still empty.
  EXPECT_EQ(store.GetNewestLevelIndex(), 0);
  EXPECT_TRUE(log.Has(LogLevel::Info, "CameManager单例初始化完成"));
}

TEST_F(StoreManagerTest, IdsAboveTheLevelCountAreRefused) {
  StoreManager& store = Manager(10);
  store.UnlockLevel(11);
  store.SetLevelStars(11, 3);
  EXPECT_FALSE(Store().HasKey("11_LevelUnlock"));
  EXPECT_FALSE(Store().HasKey("11_LevelStars"));
  EXPECT_FALSE(store.HasIntKey(11));
  // An id out of range gives -1, which callers can tell from the 0 of a valid level without stars.
  EXPECT_EQ(store.GetLevelStars(11), -1);
  EXPECT_EQ(store.GetLevelStars(10), 0);
  // The raw readers do not check the bound.
  Store().SetInt("12_LevelUnlock", 2);
  EXPECT_EQ(store.GetLevelStatue(12), 2);
  EXPECT_FALSE(store.GetLevelUnlockStatue(12));
}

TEST_F(StoreManagerTest, SettingsKeysHaveTheirDefaults) {
  StoreManager& store = Manager(3);
  EXPECT_EQ(store.GetLevelID(), 1);
  // The getter is true while nothing is stored and false once 1 is stored, so true means that
  // agreement is still outstanding.
  EXPECT_TRUE(store.GetIsPrivacyAgreed());
  store.SetIsPrivacyAgreed();
  EXPECT_FALSE(store.GetIsPrivacyAgreed());
  EXPECT_EQ(Store().GetInt("isPrivacyAgreed"), 1);
  EXPECT_EQ(store.GetAudioMusicStatue(), 1);
  EXPECT_EQ(store.GetAudioEffectStatue(), 1);
  EXPECT_FALSE(store.HasLocalizationEnumKey());
  EXPECT_EQ(store.GetLocalizationEnumKey(), "");
  store.SetLocalizationEnumKey(LocaleEnum::cn);
  EXPECT_EQ(Store().GetString("LocalizationEnum"), "cn");
  // LEVEL_ID is not checked against AllMapNum: 7 is stored although there are only 3 levels.
  store.SetLevelID(7);
  EXPECT_EQ(Store().GetInt("LEVEL_ID"), 7);
}

TEST_F(StoreManagerTest, TheNewestLevelIsTheEndOfTheUnbrokenRun) {
  struct Case {
    int levels;
    int clearedTo;  // 1..clearedTo cleared
    int gap;        // then this one loses its stars (0: none)
    int newest;
  };
  const Case cases[] = {
      {40, 0, 0, 0},      {40, 5, 0, 5},    {40, 40, 0, 40},     {100, 100, 30, 29}, {100, 100, 50, 49},
      {100, 100, 75, 74}, {100, 100, 1, 0}, {100, 100, 100, 99}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels, cleared to " << c.clearedTo << ", gap " << c.gap);
    // The manager and its store outlive each case, so old progress has to be wiped first.
    Store().DeleteAll();
    StoreManager& store = Manager(c.levels);
    Clear(store, 1, c.clearedTo);
    // The unlock key stays and only the stars go to 0. With a gap at 30 the run ends at 29,
    // although 31 to 100 are still cleared.
    if (c.gap) store.SetLevelStars(c.gap, 0);
    EXPECT_EQ(store.GetNewestLevelIndex(), c.newest);
  }
  // Unlocked without stars does not count; stars without the unlock key do not either.
  Store().DeleteAll();
  StoreManager& store = Manager(10);
  Clear(store, 1, 5);
  store.UnlockLevel(6);
  Store().SetInt("7_LevelStars", 3);
  EXPECT_EQ(store.GetNewestLevelIndex(), 5);
}

TEST_F(StoreManagerTest, AWinUnlocksOnlyRightAfterTheUnbrokenRun) {
  StoreManager& store = Manager(40);
  LevelUnlockManager& unlock = *LevelUnlockManager::Instance();

  // Levels 1..5 cleared, 6 unlocked; winning 6 (called with 7) unlocks 7.
  Clear(store, 1, 5);
  store.UnlockLevel(6);
  store.SetLevelStars(6, 2);
  // The argument is the level to open, one above the level won. The run ends at 6 and 7 is 6 + 1,
  // so it is opened.
  unlock.UnlockLevel(7);
  EXPECT_EQ(unlock.newestClearLevelIndex, 6);
  EXPECT_TRUE(store.HasIntKey(7));
  EXPECT_EQ(Store().GetInt("LEVEL_ID"), 7);
  EXPECT_TRUE(log.Has(LogLevel::Info, " ----------连续关卡,解锁关卡---------- "));

  // Replaying level 2 (called with 3) while 4 is unlocked: nothing changes.
  log.Clear();
  // The run still ends at 6, because 7 has no stars yet, and 3 is not 7.
  unlock.UnlockLevel(3);
  EXPECT_TRUE(log.Has(LogLevel::Info, " ----------非连续关卡,不解锁关卡------------ "));
  EXPECT_FALSE(store.HasIntKey(8));
  EXPECT_EQ(Store().GetInt("LEVEL_ID"), 7);

  // Levels 1..3 cleared, level 10 unlocked out of order and won (called with 11).
  Store().DeleteAll();
  Clear(store, 1, 3);
  store.UnlockLevel(10);
  store.SetLevelStars(10, 3);
  log.Clear();
  // The run ends at 3, so only 4 could be opened. The log was emptied beforehand because the
  // replay above wrote the same message.
  unlock.UnlockLevel(11);
  EXPECT_TRUE(log.Has(LogLevel::Info, " ----------非连续关卡,不解锁关卡------------ "));
  EXPECT_FALSE(store.HasIntKey(4));
  EXPECT_FALSE(store.HasIntKey(11));
}

TEST_F(StoreManagerTest, WithEveryLevelClearedThereIsNoNewLevel) {
  StoreManager& store = Manager(3);
  Clear(store, 1, 3);
  EXPECT_EQ(store.GetNewestLevelIndex(), 3);
  // The run already ends at the level count of 3, so 4 has no level to refer to.
  LevelUnlockManager::Instance()->UnlockLevel(4);
  EXPECT_TRUE(log.Has(LogLevel::Info, " ----------暂无新关卡---------- "));
}
