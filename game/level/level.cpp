#include "game/level/level.h"

#include "game/character/player.h"

void Level::FinishEarly() {
  for (const engine::Ref<Player>& p : players)
    if (p && !p->isBathFinished) return;
  finished = true;
}
