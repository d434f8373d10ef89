#include "game/game_components.h"

#include "engine/templates/component_registry.h"
#include "game/config/table_config.h"
#include "game/energy/energy_manager.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/level_unlock_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/localization_tag.h"
#include "game/manager/store_manager.h"
#include "game/manager/timer_manager.h"
#include "sdk/sdk_components.h"

void RegisterGameComponents() {
  using engine::ComponentRegistry;
  // Managers: a start-up scene may place them; otherwise they are made on first use.
  ComponentRegistry::Register<EventCenter>("EventCenter");
  ComponentRegistry::Register<TimerManager>("TimerManager");
  ComponentRegistry::Register<TableConfig>("TableConfig");
  ComponentRegistry::Register<StoreManager>("StoreManager");
  ComponentRegistry::Register<LevelUnlockManager>("LevelUnlockManager");
  ComponentRegistry::Register<LocalizationManager>("LocalizationManager");
  ComponentRegistry::Register<AudioManager>("AudioManager");
  ComponentRegistry::Register<AdManager>("AdManager");
  ComponentRegistry::Register<EnergyManager>("EnergyManager")
      .Field("_maxStamina", &EnergyManager::_maxStamina)
      .Field("_maxEXStamina", &EnergyManager::_maxEXStamina)
      .Field("_recoveryInterval", &EnergyManager::_recoveryInterval)
      .Field("_recoveryAmount", &EnergyManager::_recoveryAmount)
      .Field("_adRecoveryAmount", &EnergyManager::_adRecoveryAmount)
      .Field("_resetVipTime", &EnergyManager::_resetVipTime);

  // Interface.
  ComponentRegistry::Register<LocalizationTag>("LocalizationTag");

  // The platform layer's drop-in components.
  RegisterSdkComponents();
}
