/*
 * Exercises the energy count through its whole life: starts, spending, timed recovery, grants, the
 * ad tier and stored data. The energy manager reads time from a clock the fixture supplies, so a
 * test moves `now` and then triggers a check by a fresh start, a direct call, a frame or a return
 * from the background. Stored values outlive the manager within a test, which is how closing the
 * game for hours is played out. Published events are gathered in one list, in order of arrival
 * across types.
 */
#include "game/energy/energy_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_fixture.h"
#include "game/manager/event_center.h"

namespace {

using Ticks = EnergyManager::Ticks;
constexpr Ticks kSecond = EnergyManager::kTicksPerSecond;
// 2026-01-01 00:00:00 UTC in ticks since 0001-01-01.
constexpr Ticks kStart = 638'712'864'000'000'000LL;

struct EnergyManagerTest : game::test::GameFixture {
  EnergyManagerTest() {
    // The lambda reads `now` through `this`, so later changes to the field reach the manager
    // without setting the clock again.
    EnergyManager::SetClock([this] { return now; });
  }
  // The clock set above points into this fixture, so it is replaced before `now` goes away.
  ~EnergyManagerTest() override { EnergyManager::SetClock({}); }

  /// A new start of the game: the manager is made again and loads what was stored.
  EnergyManager& Start() {
    // Destroyed at once, not at the end of a frame, so the next Instance() cannot hand back the
    // old manager. References from an earlier Start() dangle from here on.
    if (EnergyManager* old = EnergyManager::Instance()) scene.DestroyImmediate(&old->gameObject());
    EnergyManager& energy = *EnergyManager::Instance();
    energy.Init();
    return energy;
  }
  // Negative seconds move the clock back; fractions of a tick are cut off.
  void Advance(double seconds) { now += static_cast<Ticks>(seconds * kSecond); }
  void Listen(CustomEventType type) {
    EventCenter::Instance()->Subscribe(type, [this, type](float v) { events.push_back({type, v}); });
  }

  Ticks now = kStart;
  std::vector<std::pair<CustomEventType, float>> events;
};

}  // namespace

TEST_F(EnergyManagerTest, AFirstStartHasThirtyAndStoresEveryKey) {
  EnergyManager& energy = Start();
  EXPECT_EQ(energy.GetCurrentStamina(), 30);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "EnergyManager initialized"));
  energy.SaveStaminaData();
  EXPECT_EQ(Store().GetInt("CurrentStamina"), 30);
  EXPECT_EQ(Store().GetInt("isVip"), 0);
  // Bit 62 is a flag on top of the tick count. kStart is far below 2^62, so the OR leaves the
  // count itself intact.
  EXPECT_EQ(Store().GetString("LastRecoveryTime"), std::to_string(kStart | (Ticks{1} << 62)));
  // A tier that was never raised is stored as a plain zero, without the flag bit.
  EXPECT_EQ(Store().GetString("LastVIPTime"), "0");
}

TEST_F(EnergyManagerTest, SpendingToZeroStartsTheRecoveryStepNow) {
  Listen(CustomEventType::UseStamina);
  Listen(CustomEventType::OnStaminaRecovered);
  EnergyManager& energy = Start();
  energy.SetStamina(5);
  // Drops what the start and SetStamina published, since the final comparison covers the whole
  // list.
  events.clear();
  Advance(40);  // time already waited does not count once the count hits zero
  ASSERT_TRUE(energy.UseStamina(5));
  EXPECT_EQ(energy.GetCurrentStamina(), 0);
  EXPECT_EQ(Store().GetInt("CurrentStamina"), 0);
  EXPECT_EQ(energy.GetRemainingSeconds(), 60.0f);
  Advance(59);
  energy.CheckForRecovery();
  EXPECT_EQ(energy.GetCurrentStamina(), 0);
  Advance(1);
  energy.CheckForRecovery();
  EXPECT_EQ(energy.GetCurrentStamina(), 1);
  // Both events carry the count after the change: 5 - 5 = 0, then 0 + 1 = 1.
  EXPECT_EQ(events, (std::vector<std::pair<CustomEventType, float>>{{CustomEventType::UseStamina, 0.0f},
                                                                    {CustomEventType::OnStaminaRecovered, 1.0f}}));
}

TEST_F(EnergyManagerTest, ASpendBeyondTheCountIsRefusedAndChangesNothing) {
  Listen(CustomEventType::OnStaminaDepleted);
  EnergyManager& energy = Start();
  energy.SetStamina(4);
  EXPECT_FALSE(energy.isEnergyEnough(5));
  EXPECT_FALSE(energy.UseStamina(5));
  EXPECT_EQ(energy.GetCurrentStamina(), 4);
  // The payload is the count still held, 4, not the 5 asked for. The list is not cleared first, so
  // this also proves that isEnergyEnough and UseStamina together publish a single depletion.
  EXPECT_EQ(events, (std::vector<std::pair<CustomEventType, float>>{{CustomEventType::OnStaminaDepleted, 4.0f}}));
}

// Offline recovery: the count on the next start after the game was closed for a while.
TEST_F(EnergyManagerTest, OfflineRecoveryCountsWholeMinutesUpToTheCap) {
  struct Case {
    int stamina;
    double closedSeconds;
    int expected;
    float remaining;  // seconds to the next unit after the start
  };
  // 210 s is three whole minutes plus 30 s; the 30 s carry over, leaving 60 - 30 = 30 s to wait. A
  // remaining time of -1 means nothing is recovering, and a count already above 100 is kept, not
  // trimmed.
  const Case cases[] = {
      {50, 210, 53, 30.0f}, {99, 3600, 100, -1.0f}, {150, 86400 * 3, 150, -1.0f},
      {0, 59, 0, 1.0f},     {10, 60, 11, 60.0f},    {100, 7200, 100, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stamina << " closed for " << c.closedSeconds << " s");
    // The rows share one running clock, so SetStamina has to begin a fresh step. The fourth row
    // leaves 59 s waited; if they carried into the fifth, 119 s would leave 1 s to go instead of
    // 60.
    Start().SetStamina(c.stamina);
    Advance(c.closedSeconds);
    EnergyManager& energy = Start();
    EXPECT_EQ(energy.GetCurrentStamina(), c.expected);
    EXPECT_EQ(energy.GetRemainingSeconds(), c.remaining);
    // The caught-up count is already in the store after the start, with no explicit save.
    EXPECT_EQ(Store().GetInt("CurrentStamina"), c.expected);
  }
}

TEST_F(EnergyManagerTest, GrantsStopAtTheExtendedCap) {
  EnergyManager& energy = Start();
  energy.SetStamina(195);
  energy.RecoverStamina(energy.adRecoveryAmount());
  EXPECT_EQ(energy.GetCurrentStamina(), 200);
  EXPECT_EQ(Store().GetInt("CurrentStamina"), 200);
  energy.RecoverStamina(20);
  EXPECT_EQ(energy.GetCurrentStamina(), 200);
  // Grants may pass the recovery cap of 100 up to 200, but a full recovery sets the count to 100,
  // even when that lowers it.
  energy.FullRecover();
  EXPECT_EQ(energy.GetCurrentStamina(), 100);
}

TEST_F(EnergyManagerTest, TheRecoveryClockRunsOnGameTimeAndStopsAtTheCap) {
  Listen(CustomEventType::UpdateEnergy);
  EnergyManager& energy = Start();
  energy.SetStamina(98);
  loop.RunFrame();  // Start: the routine makes its first check at once
  ASSERT_FALSE(events.empty());
  // Two minutes of wall clock pass while the game runs.
  for (int i = 0; i < 2 * 60 * 50; ++i) {
    // Both steps are needed: Advance moves the clock that recovery is measured by, and the frame
    // gives the routine its turn. 6000 passes of 0.02 s make 120 s, so 98 gains two.
    Advance(0.02);
    loop.RunFrame();
  }
  EXPECT_EQ(energy.GetCurrentStamina(), 100);
  events.clear();
  Advance(600);
  loop.RunFrames(60);
  EXPECT_EQ(energy.GetCurrentStamina(), 100);
  EXPECT_TRUE(events.empty());  // at the cap the check publishes nothing
}

TEST_F(EnergyManagerTest, AClockSetBackNeverMintsEnergyNorHoldsRecoveryBack) {
  EnergyManager& energy = Start();
  energy.SetStamina(50);
  Advance(-3 * 3600);  // the date is moved back three hours
  energy.CheckForRecovery();
  EXPECT_EQ(energy.GetCurrentStamina(), 50);
  EXPECT_TRUE(log.Contains("the clock went back 10800 s; counted as no time passed"));
  // Recovery goes on from the new reading instead of waiting three hours.
  Advance(61);
  energy.CheckForRecovery();
  EXPECT_EQ(energy.GetCurrentStamina(), 51);

  // The same across a restart, and the count never goes negative.
  energy.SetStamina(0);
  // A day back is -1440 minutes; taken as elapsed time it would push the count far below zero.
  Advance(-86400);
  EnergyManager& again = Start();
  EXPECT_EQ(again.GetCurrentStamina(), 0);
  EXPECT_EQ(again.GetRemainingSeconds(), 60.0f);
  Advance(120);
  EXPECT_EQ(Start().GetCurrentStamina(), 2);
}

TEST_F(EnergyManagerTest, TheAdTierGrantsEnergyAndLapsesAfterADayToThirty) {
  EnergyManager& energy = Start();
  energy.SetStamina(40);
  // The first raise grants 10 (40 to 50), the second 20 (50 to 70).
  energy.IncreaseVipLevel();
  EXPECT_EQ(energy.GetCurrentVipLevel(), 1);
  EXPECT_EQ(energy.GetCurrentStamina(), 50);
  EXPECT_EQ(energy.GetVipCancelTime(), now + 86400 * kSecond);
  energy.IncreaseVipLevel();
  EXPECT_EQ(energy.GetCurrentStamina(), 70);
  energy.IncreaseVipLevel();  // tier 3: no energy
  EXPECT_EQ(energy.GetCurrentVipLevel(), 3);
  EXPECT_EQ(energy.GetCurrentStamina(), 70);
  // Leaves the count well away from 30, so the lapse below visibly replaces it rather than taking
  // back the grants.
  energy.RecoverStamina(100);  // 170, above the cap

  // One second short of the day keeps the tier; two more seconds pass the limit.
  Advance(86399);
  EXPECT_EQ(Start().GetCurrentVipLevel(), 3);
  Advance(2);
  EnergyManager& lapsed = Start();
  EXPECT_EQ(lapsed.GetCurrentVipLevel(), 0);
  EXPECT_EQ(lapsed.GetCurrentStamina(), 30);
  EXPECT_EQ(Store().GetInt("isVip"), 0);

  // Returning from the background runs the same check.
  lapsed.IncreaseVipLevel();
  Advance(86401);
  lapsed.OnApplicationPause(true);
  lapsed.OnApplicationPause(false);
  EXPECT_EQ(lapsed.GetCurrentVipLevel(), 0);
  // 86401 s would be enough to refill the count to 100, so 30 shows that the lapse decides the
  // final count, not recovery.
  EXPECT_EQ(lapsed.GetCurrentStamina(), 30);
}

TEST_F(EnergyManagerTest, DamagedStoredValuesAreReadSafely) {
  Store().SetInt("CurrentStamina", -7);
  Store().SetString("LastRecoveryTime", "yesterday");
  EnergyManager& energy = Start();
  EXPECT_EQ(energy.GetCurrentStamina(), 0);
  // An unreadable instant is replaced by the present one, so no offline time is credited for it.
  EXPECT_EQ(energy.GetLastRecoveryTime(), now);
  EXPECT_TRUE(log.Contains("\"yesterday\" is not an instant"));
  Ticks t = 0;
  EXPECT_TRUE(EnergyManager::DecodeInstant(EnergyManager::EncodeInstant(kStart), t));
  EXPECT_EQ(t, kStart);
  // Trailing characters make the whole text invalid; it is not read as 12.
  EXPECT_FALSE(EnergyManager::DecodeInstant("12x", t));
}
