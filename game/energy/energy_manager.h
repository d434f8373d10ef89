// EnergyManager: the stamina a play costs (5), its recovery of one unit a minute up to
// the cap (100) also while the game is closed, the extended cap (200) that rewards and
// videos may fill, and the small ad tier ("isVip") that videos in the energy panel
// raise and that lapses a day after it was first raised. Every change is stored in the
// key-value store and announced on the EventCenter.
//
// Instants are UTC ticks: 100-nanosecond steps since 0001-01-01 00:00:00. They are
// stored as the decimal text of a 64-bit code whose top two bits give the kind (01 for
// UTC, every instant taken from the clock; 00 for an unset instant, stored as "0").
//
// The wall clock is not trusted to run forward: when it reads earlier than the start of
// the running recovery step (the date was changed by hand, a backup restored) the
// difference is counted as no time passed and the step restarts now, so a clock set
// back can neither mint energy later nor hold recovery back until it catches up. A
// clock set forward is indistinguishable from time passing and recovers up to the cap,
// as it would on a phone.
//
// The clock is replaceable (tests); the recovery check runs once a second of game time,
// so it stands still while paused and catches up from the timestamps afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/routine.h"
#include "game/manager/singleton.h"

class EnergyManager : public Singleton<EnergyManager> {
 public:
  using Ticks = int64_t;
  static constexpr Ticks kTicksPerSecond = 10'000'000;
  static constexpr int32_t kPlayCost = 5;
  static constexpr int32_t kDefaultStamina = 30;

  // Stored keys.
  static constexpr const char* kCurrentStaminaKey = "CurrentStamina";
  static constexpr const char* kLastRecoveryTimeKey = "LastRecoveryTime";
  static constexpr const char* kVipKey = "isVip";
  static constexpr const char* kLastVipTimeKey = "LastVIPTime";
  static constexpr const char* kVipCancelTimeKey = "VIPCancleTime";

  /// Replaces the UTC clock (ticks since 0001-01-01); an empty function restores the
  /// system clock. Process-wide, so it can be set before the manager exists.
  static void SetClock(std::function<Ticks()> clock);
  static Ticks UtcNow();
  /// The stored text of an instant, and back; nullopt-like failure reads as false.
  static std::string EncodeInstant(Ticks utcTicks);
  static bool DecodeInstant(const std::string& text, Ticks& utcTicks);

  /// Logs "EnergyManager initialized" and loads (and catches up) the stored data.
  void Init() override;

  bool isEnergyEnough(int32_t energy) const { return _currentStamina >= energy; }
  /// Spends amount when there is enough (UseStamina event), else refuses
  /// (OnStaminaDepleted event) and changes nothing.
  bool UseStamina(int32_t amount);
  /// Adds amount up to the extended cap and stores; publishes nothing.
  void RecoverStamina(int32_t amount);
  /// Sets the count (unclamped), restarts the recovery step, publishes, stores.
  void SetStamina(int32_t stamina);
  void FullRecover();
  /// Raises the ad tier: to 1 grants 10 and starts the tier's day, to 2 grants 20.
  void IncreaseVipLevel();
  /// Seconds until the next unit; -1 at or above the cap.
  float GetRemainingSeconds() const;

  int32_t GetCurrentStamina() const { return _currentStamina; }
  int32_t GetMaxStamina() const { return _maxStamina; }
  int32_t GetMaxEXStamina() const { return _maxEXStamina; }
  Ticks GetNextRecoveryTime() const { return _nextRecoveryTime; }
  Ticks GetLastRecoveryTime() const { return _lastRecoveryTime; }
  int32_t GetCurrentVipLevel() const { return _vipLevel; }
  Ticks GetVipCancelTime() const { return _VIPCancleTime; }
  int32_t adRecoveryAmount() const { return _adRecoveryAmount; }

  void SaveStaminaData();
  void LoadStaminaData();
  /// The once-a-second check (public for the energy panels and tests).
  void CheckForRecovery();

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Settings (a scene may set others).
  int32_t _maxStamina = 100;
  int32_t _maxEXStamina = 200;
  float _recoveryInterval = 60.0f;  // seconds per recovery step
  int32_t _recoveryAmount = 1;
  int32_t _adRecoveryAmount = 20;
  float _resetVipTime = 86400.0f;  // seconds a tier lasts

 private:
  void CalculateOfflineRecovery();
  /// Seconds since _lastRecoveryTime; a clock that went back restarts the step now and
  /// answers 0.
  double ElapsedSinceLastRecovery(Ticks now);
  void Publish(int type) const;
  engine::Routine RecoveryLoop();

  int32_t _currentStamina = kDefaultStamina;
  Ticks _lastRecoveryTime = 0;
  Ticks _nextRecoveryTime = 0;
  int32_t _vipLevel = 0;
  Ticks _lastVIPTime = 0;
  Ticks _VIPCancleTime = 0;
  bool _clockStarted = false;
  static inline std::function<Ticks()> _clock;
};
