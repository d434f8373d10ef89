// GameManager: the spine of the game. The start-up scene holds it; its creation step
// loads the configuration tables and, once they are built (WaitTableComplete),
// initialises every other manager in a fixed order, shows the loading panel and then
// the start panel. During play it owns the game state, loads, instantiates and
// releases the level's two templates (the map and the drawing line), attaches the
// per-level Level component, and hands a win to the victory panel one second later.
//
// Level loads (OnReGame) are routines: their template loads complete on the main loop
// in later frames. While the new level is built the old map, line and level objects
// still exist; they are destroyed once the new level is initialised.
#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/asset_handle.h"
#include "engine/scene/ref.h"
#include "game/manager/game_state.h"
#include "game/manager/singleton.h"
#include "game/manager/timer_manager.h"

class Level;
class LevelPanel;

class GameManager : public Singleton<GameManager> {
 public:
  static constexpr const char* LEVEL_ID = "LEVEL_ID";
  /// Whether the creation step starts the game (the table load, then the managers and
  /// panels). Tests of single components that only need the game state turn it off.
  static inline bool startUpOnCreate = true;
  /// Energy one play costs; the panels that start a level spend the same.
  int32_t energyconsume = 5;

  GameState CurrentState() const { return _currentState; }
  int32_t AllMapNum() const { return _allMapNum; }
  int32_t MapId() const { return _mapId; }
  void SetMapId(int32_t id) { _mapId = id; }
  engine::GameObject* Line() const { return _line.Get(); }
  engine::GameObject* GetLevelObject() const { return _level.Get(); }
  /// Makes a level built outside OnReGame the current one (component tests, tools).
  void SetLevelObject(engine::GameObject* level) { _level = level; }
  engine::GameObject* Map() const { return _map.Get(); }
  /// The pending one-second victory delay, if any.
  const TimerManager::TimerHandle& victoryTimer() const { return _victoryTimer; }
  /// Whether a level load is still waiting for its templates.
  bool isLoadingLevel() const { return _loading > 0; }

  /// Creation step: the singleton's, then Init.
  void Awake() override;
  /// Logs, sets 45 frames per second and starts the table load.
  void Init() override;
  /// Called by TableConfig when the tables are built: the rest of the start-up.
  void WaitTableComplete();
  void UpdateState(GameState newState);
  /// Loads (or reloads) the level with this id in place of the current one.
  void OnReGame(int32_t mapId);
  /// Destroys the current map, line and level objects and releases both templates.
  void OnGameClose();
  /// Shows the victory panel one second later (scaled time).
  void VictoryGame();
  /// The Level of the level object; logs an error and answers nullptr without one.
  Level* GetLevel();

  /// The application is sent to the background (true) or back: the music pauses and
  /// resumes; the managers that keep state store it in their own pause step.
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void LoadingStep();
  engine::Routine LoadLevel(int32_t mapId);
  void InitializeLevel(int32_t mapId, engine::GameObject* mapObject, engine::GameObject* levelObject);
  void DestroyOld(engine::GameObject* line, engine::GameObject* map, engine::GameObject* level);
  void ReleaseTemplates();

  GameState _currentState = GameState::PREGAME;
  int32_t _allMapNum = 0;
  int32_t _mapId = 0;
  engine::AssetHandle _handle;
  engine::AssetHandle _handleLine;
  engine::Ref<engine::GameObject> _line;
  engine::Ref<engine::GameObject> _map;
  engine::Ref<engine::GameObject> _level;
  TimerManager::TimerHandle _victoryTimer;
  int _loading = 0;
};
