/*
 * Presents a win with plain star objects and a turning light in place of skeleton animations.
 * Showing the panel lights the earned stars, shows the level's picture, and writes the unlock and
 * the best star count straight to the store. Next and Back work from curentLevel, which is set at
 * each show, and Next goes through the energy check before it starts a level.
 */
#include "game/ui/victory_panel1.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "game/config/table_config.h"
#include "game/energy/energy_manager.h"
#include "game/level/level.h"
#include "game/manager/game_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

namespace {
// This file has its own copy of the play cost; StartPanel and the other victory panel hold theirs,
// so they have to change together.
constexpr int kPlayCost = 5;
}

void VictoryPanel1::OnCreate() {
  UIBase::OnCreate();
  _mainCamera = engine::Camera::main();
  const engine::Transform& root = transform();
  _nextBtn = ui_find::Get<engine::Button>(root, "Next");
  _activeBtn = ui_find::Get<engine::Button>(root, "Active");
  _shareBtn = ui_find::Get<engine::Button>(root, "Share");
  _backBtn = ui_find::Get<engine::Button>(root, "Back");
  for (int i = 0; i < 3; ++i) {
    // Object names count from 1 and the arrays from 0, so index 0 holds "Star1" and index 2 holds
    // "Star3".
    stars[static_cast<size_t>(i)] = ui_find::Object(root, "Star" + std::to_string(i + 1));
    emptyStar[static_cast<size_t>(i)] = ui_find::Object(root, "EmptyStar" + std::to_string(i + 1));
  }
  _displayImage = ui_find::Get<engine::RawImage>(root, "Bg/BG/gridMask/RawImage");
  if (engine::GameObject* light = ui_find::Object(root, "Light")) _backLight = &light->transform();
  engine::Ref<VictoryPanel1> self(this);
  if (_nextBtn)
    _nextBtn->onClick.AddListener([self] {
      if (self) self->OnNextBtnClick();
    });
  if (_activeBtn)
    _activeBtn->onClick.AddListener([self] {
      if (self) self->OnActiveBtnClick();
    });
  if (_shareBtn)
    _shareBtn->onClick.AddListener([self] {
      if (self) self->OnShareBtnClick();
    });
  if (_backBtn)
    _backBtn->onClick.AddListener([self] {
      if (self) self->OnBackBtnClick();
    });
}

void VictoryPanel1::OnShow() {
  // Clears the stars of the previous win; otherwise a 1-star result after a 3-star one would still
  // show three.
  for (auto& s : stars) {
    if (s) s->SetActive(false);
  }
  UIBase::OnShow();
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->GetLevel() : nullptr;
  if (!level) return;
  // 1, 2 or 3 stars light up; any other value shows none.
  if (level->starLevel >= 1 && level->starLevel <= 3) {
    // The range check above keeps the index within 0 to 2. A starLevel of 2 lights indices 0 and
    // 1.
    for (int i = 0; i < level->starLevel; ++i) {
      if (stars[static_cast<size_t>(i)]) stars[static_cast<size_t>(i)]->SetActive(true);
    }
  }
  curentLevel = level->currentLevel;
  level->DisplayAndGet(_displayImage.Get());
  if (StoreManager* store = StoreManager::Instance()) {
    store->UnlockLevel(curentLevel + 1);
    // The larger count wins, so a poorer replay never lowers the stored stars.
    store->SetLevelStars(curentLevel, std::max(store->GetLevelStars(curentLevel), level->starLevel));
  }
}

void VictoryPanel1::Update() {
  // Scaling by the frame time keeps the turning speed the same at any frame rate.
  if (_backLight) _backLight->Rotate(_rotateStep * _rotateSpeedRate * engine::Time::deltaTime());
}

void VictoryPanel1::OnNextBtnClick() {
  EnergyManager* energy = EnergyManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!energy || !ui) return;
  if (energy->isEnergyEnough(kPlayCost)) {
    TableConfig* tables = TableConfig::Instance();
    const int32_t last = tables ? static_cast<int32_t>(tables->MapCount()) : 0;
    // With 10 levels, a win on level 9 starts level 10, while a win on level 10 just logs. Missing
    // tables make last 0 and take the logging branch too.
    if (curentLevel + 1 > last) {
      engine::Log::Error("已经是最后一关了");
    } else if (GameManager* gm = GameManager::Instance()) {
      gm->OnReGame(curentLevel + 1);
    }
    ui->HideUI(UIName());
    return;
  }
  // No callback is passed here, so after recovering energy the player has to press Next again.
  ui->ShowUIAsync("ActiveRecover", UILayer::PopUp);
  engine::Log::Info("energy is not enough");
}

void VictoryPanel1::OnBackBtnClick() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (gm) gm->OnGameClose();
  if (gm) gm->UpdateState(GameState::RUNNING);
  if (!ui) return;
  ui->CloseAllPopup();
  ui->ClosePanel("LevelPanel");
  ui->ClosePanel(UIName());
  ui->ShowUIAsync("StartPanel", UILayer::Normal);
}

void VictoryPanel1::OnActiveBtnClick() {
  // Grants 20 units, enough for four plays at a cost of 5.
  if (EnergyManager* energy = EnergyManager::Instance()) energy->RecoverStamina(20);
}
