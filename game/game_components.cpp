#include "game/game_components.h"

#include "engine/templates/component_registry.h"
#include "game/manager/event_center.h"
#include "game/manager/timer_manager.h"

void RegisterGameComponents() {
  using engine::ComponentRegistry;
  // Managers: a start-up scene may place them; otherwise they are made on first use.
  ComponentRegistry::Register<EventCenter>("EventCenter");
  ComponentRegistry::Register<TimerManager>("TimerManager");
}
