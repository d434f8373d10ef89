// GameManager (stand-in until the level flow lands): holds the game state and the
// current level object, which is all the characters reach.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/manager/game_state.h"
#include "game/manager/singleton.h"

class Level;

class GameManager : public Singleton<GameManager> {
 public:
  GameState CurrentState() const { return _currentState; }
  engine::GameObject* GetLevelObject() const { return _level.Get(); }
  void SetLevelObject(engine::GameObject* level) { _level = level; }
  void UpdateState(GameState newState) { _currentState = newState; }
  Level* GetLevel();

 private:
  GameState _currentState = GameState::PREGAME;
  engine::Ref<engine::GameObject> _level;
};
