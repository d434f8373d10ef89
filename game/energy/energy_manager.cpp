/*
 * Turns clock time into stamina and keeps the count, the recovery instants and the tier in the
 * key-value store. Init loads them and credits the time away through CalculateOfflineRecovery;
 * Start then runs CheckForRecovery once a second. Both credit whole steps measured from
 * _lastRecoveryTime, the base of the calculation, and derive _nextRecoveryTime from it for
 * GetRemainingSeconds. Methods that spend or grant stamina change the count first, because Publish
 * and SaveStaminaData read it from the member.
 */
#include "game/energy/energy_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "game/manager/event_center.h"

namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr EnergyManager::Ticks kUnixEpochTicks = 621'355'968'000'000'000LL;
constexpr int64_t kUtcKind = int64_t{1} << 62;
constexpr int64_t kTicksMask = kUtcKind - 1;

EnergyManager::Ticks SecondsToTicks(double seconds) {
  return static_cast<EnergyManager::Ticks>(std::llround(seconds * EnergyManager::kTicksPerSecond));
}

engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }

}  // namespace

void EnergyManager::SetClock(std::function<Ticks()> clock) { _clock = std::move(clock); }

EnergyManager::Ticks EnergyManager::UtcNow() {
  if (_clock) return _clock();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

std::string EnergyManager::EncodeInstant(Ticks utcTicks) {
  if (utcTicks == 0) return "0";
  // The tick count fits in the low 62 bits, so the kind bit can be added with an OR: the 1970
  // epoch, 621355968000000000, becomes 5233041986427387904.
  return std::to_string((utcTicks & kTicksMask) | kUtcKind);
}

bool EnergyManager::DecodeInstant(const std::string& text, Ticks& utcTicks) {
  if (text.empty()) return false;
  size_t used = 0;
  long long code = 0;
  try {
    code = std::stoll(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  // stoll stops at the first character that is no digit, so "12x" gives 12 with used = 2 of 3
  // characters and is refused here. utcTicks stays untouched on failure.
  if (used != text.size() || code < 0) return false;
  // Either kind reads back as its tick count; an unset instant is 0 ticks.
  utcTicks = code & kTicksMask;
  return true;
}

void EnergyManager::Init() {
  engine::Log::Info("EnergyManager initialized");
  LoadStaminaData();
}

void EnergyManager::Publish(int type) const {
  if (EventCenter* events = EventCenter::Instance())
    events->TriggerEvent(static_cast<CustomEventType>(type), static_cast<float>(_currentStamina));
}

void EnergyManager::SaveStaminaData() {
  engine::KeyValueStore& store = Store();
  store.SetInt(kCurrentStaminaKey, _currentStamina);
  store.SetString(kLastRecoveryTimeKey, EncodeInstant(_lastRecoveryTime));
  store.SetInt(kVipKey, _vipLevel);
  store.SetString(kLastVipTimeKey, EncodeInstant(_lastVIPTime));
  store.SetString(kVipCancelTimeKey, EncodeInstant(_VIPCancleTime));
  store.Flush();
}

void EnergyManager::LoadStaminaData() {
  engine::KeyValueStore& store = Store();
  const int32_t stored = store.GetInt(kCurrentStaminaKey, kDefaultStamina);
  _currentStamina = std::clamp(stored, 0, _maxEXStamina);
  if (stored != _currentStamina)
    engine::Log::Warning("EnergyManager: stored stamina {} is outside 0..{}; using {}", stored, _maxEXStamina,
                         _currentStamina);
  _vipLevel = store.GetInt(kVipKey, 0);
  const Ticks now = UtcNow();
  _lastRecoveryTime = now;
  if (store.HasKey(kLastRecoveryTimeKey)) {
    const std::string text = store.GetString(kLastRecoveryTimeKey);
    if (!DecodeInstant(text, _lastRecoveryTime) || _lastRecoveryTime == 0) {
      engine::Log::Warning("EnergyManager: stored {} \"{}\" is not an instant; recovery restarts now",
                           kLastRecoveryTimeKey, text);
      _lastRecoveryTime = now;
    }
  }
  if (_vipLevel != 0 && store.HasKey(kLastVipTimeKey)) {
    // An unreadable tier instant reads as unset, so the tier lapses: the safe side.
    if (!DecodeInstant(store.GetString(kLastVipTimeKey), _lastVIPTime)) _lastVIPTime = 0;
    if (!DecodeInstant(store.GetString(kVipCancelTimeKey), _VIPCancleTime)) _VIPCancleTime = 0;
  }
  CalculateOfflineRecovery();
}

double EnergyManager::ElapsedSinceLastRecovery(Ticks now) {
  if (now >= _lastRecoveryTime) return static_cast<double>(now - _lastRecoveryTime) / kTicksPerSecond;
  engine::Log::Warning("EnergyManager: the clock went back {:.0f} s; counted as no time passed",
                       static_cast<double>(_lastRecoveryTime - now) / kTicksPerSecond);
  _lastRecoveryTime = now;
  _nextRecoveryTime = now + SecondsToTicks(_recoveryInterval);
  // Stored at once: otherwise the next start would read the later instant again.
  SaveStaminaData();
  return 0.0;
}

void EnergyManager::CalculateOfflineRecovery() {
  const Ticks now = UtcNow();
  // The lapse comes before the step count because SetStamina restarts the step: the time away then
  // earns nothing on top of the default count.
  if (_vipLevel != 0 && now > _VIPCancleTime) {
    _vipLevel = 0;
    SetStamina(kDefaultStamina);
  }
  const double elapsed = ElapsedSinceLastRecovery(now);
  // Counts whole steps: 150 s at 60 s a step makes 2, and the 30 s left over are kept in
  // _lastRecoveryTime below, so the next unit is 30 s away.
  const auto steps = static_cast<int32_t>(std::floor(static_cast<float>(elapsed) / _recoveryInterval));
  if (steps > 0) {
    if (_currentStamina < _maxStamina) {
      // The gain is cut at the cap: at 99 of 100, two steps add 1. Multiplying in 64 bits keeps a
      // long absence from overflowing.
      const int64_t gain = std::min<int64_t>(int64_t{steps} * _recoveryAmount, _maxStamina - _currentStamina);
      _currentStamina += static_cast<int32_t>(gain);
    }
    _currentStamina = std::clamp(_currentStamina, 0, _maxEXStamina);
    // Keep the part of a step already waited.
    _lastRecoveryTime = now - SecondsToTicks(std::fmod(elapsed, static_cast<double>(_recoveryInterval)));
    SaveStaminaData();
  }
  _nextRecoveryTime = _lastRecoveryTime + SecondsToTicks(_recoveryInterval);
}

void EnergyManager::CheckForRecovery() {
  const Ticks now = UtcNow();
  if (_currentStamina >= _maxStamina) {
    // Moving the start along while at the cap keeps that time from being saved up and paid out
    // after the next play.
    _lastRecoveryTime = now;
    return;
  }
  const double elapsed = ElapsedSinceLastRecovery(now);
  const auto steps = static_cast<int32_t>(std::floor(static_cast<float>(elapsed) / _recoveryInterval));
  if (steps <= 0) {
    _nextRecoveryTime = _lastRecoveryTime + SecondsToTicks(_recoveryInterval);
  } else {
    const int64_t gain = std::min<int64_t>(int64_t{steps} * _recoveryAmount, _maxStamina - _currentStamina);
    _currentStamina = std::clamp(_currentStamina + static_cast<int32_t>(gain), 0, _maxEXStamina);
    // Advancing by whole steps, not to now, keeps the remainder: after 125 s two steps add 120 s,
    // and 5 s already count towards the next.
    _lastRecoveryTime += SecondsToTicks(static_cast<float>(_recoveryInterval * static_cast<float>(steps)));
    _nextRecoveryTime = _lastRecoveryTime + SecondsToTicks(_recoveryInterval);
    SaveStaminaData();
    Publish(static_cast<int>(CustomEventType::OnStaminaRecovered));
  }
  Publish(static_cast<int>(CustomEventType::UpdateEnergy));
}

bool EnergyManager::UseStamina(int32_t amount) {
  if (_currentStamina < amount) {
    Publish(static_cast<int>(CustomEventType::OnStaminaDepleted));
    return false;
  }
  _currentStamina -= amount;
  // Spending down to zero starts a fresh step; otherwise the step under way goes on.
  if (_currentStamina <= 0) {
    _lastRecoveryTime = UtcNow();
    _nextRecoveryTime = _lastRecoveryTime + SecondsToTicks(_recoveryInterval);
  }
  Publish(static_cast<int>(CustomEventType::UseStamina));
  SaveStaminaData();
  return true;
}

void EnergyManager::RecoverStamina(int32_t amount) {
  // 195 + 20 gives 200, not 215. The 64-bit sum cannot overflow before the clamp.
  _currentStamina = static_cast<int32_t>(std::clamp<int64_t>(int64_t{_currentStamina} + amount, 0, _maxEXStamina));
  SaveStaminaData();
}

void EnergyManager::SetStamina(int32_t stamina) {
  _currentStamina = stamina;
  _lastRecoveryTime = UtcNow();
  _nextRecoveryTime = _lastRecoveryTime + SecondsToTicks(_recoveryInterval);
  Publish(static_cast<int>(CustomEventType::OnStaminaRecovered));
  SaveStaminaData();
}

void EnergyManager::FullRecover() { SetStamina(_maxStamina); }

void EnergyManager::IncreaseVipLevel() {
  // The post-increment leaves the old level in was: the first raise grants 10 and sets the end
  // time, the second grants 20 and leaves that end as it is, later ones grant nothing.
  const int32_t was = _vipLevel++;
  if (was == 0) {
    RecoverStamina(10);
    _lastVIPTime = UtcNow();
    _VIPCancleTime = _lastVIPTime + SecondsToTicks(_resetVipTime);
  } else if (was == 1) {
    RecoverStamina(20);
  }
  // On the first raise RecoverStamina has already stored the new level, but with the earlier
  // instants. This save adds the end time, without which a reload would let the tier lapse.
  SaveStaminaData();
}

float EnergyManager::GetRemainingSeconds() const {
  if (_currentStamina >= _maxStamina) return -1.0f;
  const double left = static_cast<double>(_nextRecoveryTime - UtcNow()) / kTicksPerSecond;
  // Between the due instant and the next check the difference is negative and is given as 0, which
  // keeps it apart from the -1 returned at the cap.
  return static_cast<float>(std::max(left, 0.0));
}

void EnergyManager::Start() {
  // A second loop would double the checks and their events.
  if (_clockStarted) return;
  _clockStarted = true;
  StartRoutine(RecoveryLoop());
}

engine::Routine EnergyManager::RecoveryLoop() {
  for (;;) {
    CheckForRecovery();
    co_await engine::WaitForSeconds(1.0f);
  }
}

void EnergyManager::OnApplicationPause(bool paused) {
  if (paused) {
    SaveStaminaData();
  } else {
    // Reloading on resume is what credits the time spent paused, since the loop stood still.
    LoadStaminaData();
  }
}

void EnergyManager::OnApplicationQuit() {
  SaveStaminaData();
  Singleton<EnergyManager>::OnApplicationQuit();
}
