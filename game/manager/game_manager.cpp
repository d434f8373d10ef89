#include "game/manager/game_manager.h"

#include "game/level/level.h"

Level* GameManager::GetLevel() {
  engine::GameObject* level = _level.Get();
  return level ? level->GetComponent<Level>() : nullptr;
}
