/*
 * Takes the game from the table load to the victory panel. Start-up is a chain of callbacks: Init
 * starts the table load, WaitTableComplete initialises the managers, and the loading panel's
 * finish callback opens the start panel and sets RUNNING. OnReGame then starts the LoadLevel
 * routine, which waits for two templates, builds the new level, and after that destroys the old
 * objects and swaps the template handles. Stored callbacks hold a Ref to the manager and test it,
 * since they can run after it is destroyed.
 */
#include "game/manager/game_manager.h"

#include <exception>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/templates/templates.h"
#include "engine/tween/tween_system.h"
#include "game/character/player.h"
#include "game/config/table_config.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/energy/energy_manager.h"
#include "game/level/level.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "game/manager/data_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/level_unlock_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/level_panel.h"
#include "game/ui/load_panel.h"
#include "game/water/water_spawner.h"

void GameManager::Awake() {
  Singleton<GameManager>::Awake();
  // A late duplicate has just destroyed itself: it starts nothing.
  if (IsDestroyed() || !startUpOnCreate) return;
  Init();
}

void GameManager::Init() {
  engine::Log::Info("GameManager Init");
  Singleton<GameManager>::Init();
  engine::Time::setTargetFrameRate(45);
  TableConfig* tables = TableConfig::Instance();
  if (!tables) return;
  engine::Ref<GameManager> self(this);
  // Registered before the tables' Init, so that a build finishing inside that call still finds the
  // callback.
  tables->SetOnTablesBuilt([self] {
    if (self) self->WaitTableComplete();
  });
  tables->Init();
}

void GameManager::WaitTableComplete() {
  LocalizationManager::Instance()->Init();
  DataManager::Instance()->Init();
  StoreManager::Instance()->Init();
  _allMapNum = static_cast<int32_t>(TableConfig::Instance()->MapCount());
  // Needs the store initialised above. If the unbroken run of cleared levels ends at 3, the
  // current level becomes 4.
  _mapId = StoreManager::Instance()->GetNewestLevelIndex() + 1;
  EventCenter::Instance()->Init();
  TimerManager::Instance()->Init();
  UIManager::Instance()->Init();
  EnergyManager::Instance()->Init();
  AudioManager::Instance()->Init();
  AdManager::Instance()->Init();
  LevelUnlockManager::Instance()->Init();
  engine::TweenSystem::Of(scene());
  AdManager::LaunchAdCompent();
  // Comes last because PREGAME shows the loading panel through the UI manager, which must be
  // initialised by then.
  UpdateState(GameState::PREGAME);
}

void GameManager::UpdateState(GameState newState) {
  _currentState = newState;
  switch (newState) {
    case GameState::PREGAME:
      LoadingStep();
      break;
    case GameState::RUNNING:
      engine::Time::setTimeScale(1.0f);
      break;
    case GameState::PAUSED:
      engine::Time::setTimeScale(0.0f);
      break;
    case GameState::GAME_OVER:
      break;
  }
}

void GameManager::LoadingStep() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  engine::Ref<GameManager> self(this);
  ui->ShowUIWait(
      "LoadingPanel",
      [self](UIBase* panel) {
        auto* load = dynamic_cast<LoadPanel*>(panel);
        if (!load) return;
        // Runs when the loading panel finishes. If the panel shown is not a LoadPanel, this is
        // never set and the state stays PREGAME.
        load->onFinish = [self] {
          if (!self) return;
          if (UIManager* m = UIManager::Instance()) m->ShowUIAsync("StartPanel", UILayer::Normal);
          self->_currentState = GameState::RUNNING;
          engine::Time::setTimeScale(1.0f);
        };
      },
      UILayer::Normal);
}

void GameManager::OnReGame(int32_t mapId) { StartRoutine(LoadLevel(mapId)); }

engine::Routine GameManager::LoadLevel(int32_t mapId) {
  // A restart within the victory delay cancels the victory panel.
  if (_victoryTimer) {
    if (TimerManager* timers = TimerManager::Instance()) timers->RemoveTimer(_victoryTimer);
    _victoryTimer.reset();
  }
  UIManager* ui = UIManager::Instance();
  if (!ui) co_return;
  ui->CloseAllPopup();
  auto* panel = ui->Get<LevelPanel>("LevelPanel");
  if (!panel) {
    engine::Log::Error("OnReGame({}): the panel LevelPanel is not loaded", mapId);
    co_return;
  }
  // Reloading the current level only refreshes the panel; another id also becomes current and is
  // stored. With _mapId at 4, loading 4 takes the first branch and loading 2 the second.
  if (mapId == _mapId) {
    panel->OnRefresh();
  } else {
    _mapId = mapId;
    panel->OnRefreshAll();
    StoreManager::Instance()->SetLevelID(mapId);
  }

  engine::Log::Info("GameManager object: {}", gameObject().name());
  engine::Log::Info("GameManager scene path: {}", transform().PathFromRoot());
  engine::Log::Warning("⚠️ 预加载不可用，回退到实时加载");

  const cfg::Map* row = TableConfig::Instance()->FindMap(mapId);
  if (!row) {
    engine::Log::Error("Map config {} not found", mapId);
    co_return;
  }
  const std::string mapAddress = "map/" + row->Prefab;
  // Which level failed, beside the loader's own error naming the file.
  const std::string failure = fmt::format("level {} ({}): its map template {} does not ", mapId, row->Prefab, mapAddress);

  // Taken before the waits, so that the objects to destroy are still known once the members point
  // to the new level. As Refs they turn null if something else destroys the objects meanwhile.
  engine::Ref<engine::GameObject> oldMap = _map, oldLine = _line, oldLevel = _level;
  engine::Ref<GameManager> self(this);
  // A count rather than a flag: if two loads overlap, isLoadingLevel stays true until both have
  // passed their waits.
  ++_loading;
  engine::AssetHandle line = engine::AssetLoader::Instance().LoadAsync("Line");
  co_await line;
  // Requested only after the line template's load has completed, so the two loads run one after
  // the other.
  engine::AssetHandle map = engine::AssetLoader::Instance().LoadAsync(mapAddress);
  co_await map;
  --_loading;
  if (!line.Succeeded() || !map.Succeeded()) {
    engine::Log::Error("❌ 实时加载失败");
    engine::Log::Error(failure + (line.Succeeded() ? "load" : "load (nor does the line template)"));
    // Validity is tested apart from success, so that a template that did load is given back when
    // the other one failed.
    if (line.IsValid()) line.Release();
    if (map.IsValid()) map.Release();
    co_return;
  }
  try {
    engine::GameObject* lineObject = engine::Templates::Instantiate(scene(), line, nullptr, engine::Vector3{});
    // The map is built only if the line was, so a failed build leaves at most the line object to
    // remove.
    engine::GameObject* mapObject =
        lineObject ? engine::Templates::Instantiate(scene(), map, nullptr, engine::Vector3{}) : nullptr;
    if (!lineObject || !mapObject) {
      // A template that loads but does not build: the current level stays as it is.
      if (lineObject) scene().DestroyImmediate(lineObject);
      engine::Log::Error("❌ 实时加载失败");
      engine::Log::Error(failure + "build");
      line.Release();
      map.Release();
      co_return;
    }
    engine::GameObject* levelObject = scene().CreateGameObject("Level");
    // From here on Map, Line and GetLevelObject answer with the new objects, also for code that
    // runs inside InitializeLevel.
    _map = mapObject;
    _line = lineObject;
    _level = levelObject;
    InitializeLevel(mapId, mapObject, levelObject);
    DestroyOld(oldLine.Get(), oldMap.Get(), oldLevel.Get());
    // Must come before the two assignments below: it releases whatever the members hold, which at
    // this point is still the previous level's templates.
    ReleaseTemplates();
    _handleLine = line;
    _handle = map;
  } catch (const std::exception& e) {
    engine::Log::Error("❌ 实时加载异常: {}", e.what());
    ReleaseTemplates();
  }
}

void GameManager::InitializeLevel(int32_t mapId, engine::GameObject* mapObject, engine::GameObject* levelObject) {
  Level* level = levelObject->AddComponent<Level>();
  std::vector<Player*> players = mapObject->GetComponentsInChildren<Player>();
  std::vector<WaterSpawner*> spawners = mapObject->GetComponentsInChildren<WaterSpawner>();
  // The Level is initialised only with at least one player and one spawner. Otherwise the state
  // and time scale keep their previous values.
  if (players.empty()) {
    engine::Log::Error("No players found in map");
    return;
  }
  if (spawners.empty()) {
    engine::Log::Error("No water spawners found in map");
    return;
  }
  level->InitLevel(std::move(players), std::move(spawners), mapId);
  _currentState = GameState::RUNNING;
  // Restores normal speed when the level was restarted from a pause, where the scale is 0.
  engine::Time::setTimeScale(1.0f);
}

// Each argument may be null, as on the first load, when there is no old level. The line's raw
// points are cleared before its object is destroyed.
void GameManager::DestroyOld(engine::GameObject* line, engine::GameObject* map, engine::GameObject* level) {
  if (line) {
    if (auto* drawing = line->GetComponent<CurveBarrierGenerator>()) drawing->ClearRawPoints();
    scene().Destroy(line);
  }
  if (map) scene().Destroy(map);
  if (level) scene().Destroy(level);
  engine::AssetLoader::Instance().UnloadUnusedAssets();
}

void GameManager::ReleaseTemplates() {
  if (_handleLine.IsValid()) _handleLine.Release();
  if (_handle.IsValid()) _handle.Release();
  // Emptied so that the members no longer refer to released templates; LoadLevel assigns the new
  // ones afterwards.
  _handleLine = {};
  _handle = {};
}

void GameManager::OnGameClose() {
  if (_map) scene().Destroy(_map.Get());
  if (_line) scene().Destroy(_line.Get());
  if (_level) scene().Destroy(_level.Get());
  // The validity test keeps a later release from releasing them twice.
  if (_handleLine.IsValid()) _handleLine.Release();
  if (_handle.IsValid()) _handle.Release();
}

void GameManager::VictoryGame() {
  if (!_level) {
    engine::Log::Error("Level not found");
    return;
  }
  if (!_level->GetComponent<Level>()) {
    engine::Log::Error("LevelCom not found");
    return;
  }
  engine::Log::Info("FinishGame");
  TimerManager* timers = TimerManager::Instance();
  if (!timers) return;
  engine::Ref<GameManager> self(this);
  // Kept in a member so that LoadLevel can cancel it. The state becomes GAME_OVER only when the
  // timer fires, so during the delay it stays as it was.
  _victoryTimer = timers->CreateTimer(
      1.0f,
      [self] {
        if (!self) return;
        // Cleared first, so victoryTimer reports nothing pending and a later LoadLevel does not
        // try to remove a timer that has already fired.
        self->_victoryTimer.reset();
        if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("VictoryPanel", UILayer::PopUp);
        self->_currentState = GameState::GAME_OVER;
      },
      1);
}

Level* GameManager::GetLevel() {
  Level* level = _level ? _level->GetComponent<Level>() : nullptr;
  if (!level) engine::Log::Error("LevelCom GetLevel not found");
  return level;
}

void GameManager::OnApplicationPause(bool paused) {
  engine::Log::Info(paused ? "Application paused" : "Application resumed");
  // Tested before Instance, so that no audio manager is asked for once the application is
  // quitting.
  if (AudioManager::IsQuitting()) return;
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  if (paused) {
    audio->PauseBGM();
  } else {
    audio->ResumeBGM();
  }
}

void GameManager::OnDestroy() {
  // Gives back templates still held when the manager goes away; after OnGameClose the validity
  // test skips those already released.
  if (_handleLine.IsValid()) _handleLine.Release();
  if (_handle.IsValid()) _handle.Release();
}
