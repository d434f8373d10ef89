/*
 * Turns an event type into a name for the log by using its numeric value as an index into a fixed
 * table.
 */
#include "game/manager/custom_event_type.h"

#include <array>
#include <string>

std::string_view ToString(CustomEventType type) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "CurveBarrierStarted", "CurveBarrierGenerated", "WaterSpawnerEnd",     "Die",
      "SelectLevel",         "UpdateEnergy",          "UseStamina",          "LevelFinished",
      "OnStaminaRecovered",  "OnStaminaDepleted",     "UpdateRecoveryTimer", "updateMapStatue",
      "StartStaminaAnim"};
  const auto index = static_cast<int32_t>(type);
  if (index >= 0 && index < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(index)];
  // Values outside the table are still publishable; name them by number.
  thread_local std::string number;
  // The returned view points into this string, so the next unnamed value converted on the same
  // thread overwrites it.
  number = std::to_string(index);
  return number;
}
