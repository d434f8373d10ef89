// The events published on the EventCenter. Every event carries one float: a level id
// or a stamina count travels as the float of the same value, and listeners convert
// back by truncation.
//
//   CurveBarrierStarted    0  a stroke starts (CurveBarrierGenerator)
//   CurveBarrierGenerated  0  the stroke became a barrier, or was cancelled; level start
//   WaterSpawnerEnd        0  a water source emitted its last drop
//   Die                    0  a character died
//   SelectLevel            id a directory item chose its level
//   UpdateEnergy           n  after each once-a-second recovery check below the cap
//   UseStamina             n  stamina was spent (count after spending)
//   LevelFinished          -  published and listened to by nobody
//   OnStaminaRecovered     n  stamina rose (timed recovery, full recovery, set, animation)
//   OnStaminaDepleted      n  a spend was refused for lack of stamina
//   UpdateRecoveryTimer    -1 when stamina is full, 0 when a recovery is due
//   updateMapStatue        id a level was unlocked
//   StartStaminaAnim       n  stamina icons just generated (a delay in seconds), or 0
#pragma once

#include <cstdint>
#include <string_view>

enum class CustomEventType : int32_t {
  CurveBarrierStarted = 0,
  CurveBarrierGenerated = 1,
  WaterSpawnerEnd = 2,
  Die = 3,
  SelectLevel = 4,
  UpdateEnergy = 5,
  UseStamina = 6,
  LevelFinished = 7,
  OnStaminaRecovered = 8,
  OnStaminaDepleted = 9,
  UpdateRecoveryTimer = 10,
  updateMapStatue = 11,
  StartStaminaAnim = 12,
};

/// The member's name ("CurveBarrierGenerated"); the decimal value for an unnamed one.
std::string_view ToString(CustomEventType type);
