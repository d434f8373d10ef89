#include "game/ui/start_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

namespace {
constexpr int kPlayCost = 5;
}

void StartPanel::OnCreate() {
  UIBase::OnCreate();
  const engine::Transform& root = transform();
  _startBtn = ui_find::Get<engine::Button>(root, "Bottom/StartBtn");
  _settingBtn = ui_find::Get<engine::Button>(root, "Left/Setting_cn");
  _energyText = ui_find::Get<engine::Text>(root, "TopLeft/Active/Num");
  _energyCountDwon = ui_find::Get<engine::Text>(root, "TopLeft/Active/CountDown");
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::UseStamina, this, &StartPanel::OnStaminaUse);
    ec->Subscribe(CustomEventType::UpdateEnergy, this, &StartPanel::OnUpdteTime);
    ec->Subscribe(CustomEventType::OnStaminaRecovered, this, &StartPanel::OnStaminaRecovered);
    ec->Subscribe(CustomEventType::OnStaminaDepleted, this, &StartPanel::OnStaminaDepleted);
    _subscribed = true;
  }
  engine::Ref<StartPanel> self(this);
  if (_startBtn) _startBtn->onClick.AddListener([self] { if (self) self->OnStartBtnClick(); });
  if (_settingBtn) _settingBtn->onClick.AddListener([self] { if (self) self->OnSettingBtnClick(); });
  UpdateEnergyDisplay();
}

void StartPanel::OnShow() {
  UIBase::OnShow();
  UpdateEnergyDisplay();
}

void StartPanel::OnHide() {
  UIBase::OnHide();
  engine::Log::Info("StartPanel OnHide called");
}

void StartPanel::OnInitAction(std::function<void()> action) {
  if (action) action();
}

bool StartPanel::IsInfinite() const {
  EnergyManager* energy = EnergyManager::Instance();
  return energy && energy->GetCurrentVipLevel() == 3;
}

void StartPanel::UpdateEnergyDisplay() {
  EnergyManager* energy = EnergyManager::Instance();
  if (!energy) return;
  if (IsInfinite()) {
    if (_energyText) _energyText->SetText("∞");
    if (_energyCountDwon) _energyCountDwon->SetText("");
    return;
  }
  if (_energyText) _energyText->SetText(fmt::format("{}", energy->GetCurrentStamina()));
  UpdateCountdownDisplay(energy->GetRemainingSeconds());
}

void StartPanel::UpdateCountdownDisplay(float secondsLeft) {
  if (!_energyCountDwon) return;
  if (secondsLeft < 0.0f) {
    _energyCountDwon->SetText("");
    return;
  }
  const int minutes = static_cast<int>(std::floor(secondsLeft / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(secondsLeft, 60.0f)));
  _energyCountDwon->SetText(fmt::format("{:02}:{:02}", minutes, seconds));
}

void StartPanel::OnStaminaUse(float energy) {
  if (IsInfinite()) return UpdateEnergyDisplay();
  if (_energyText) _energyText->SetText(fmt::format("{}", energy));
}

void StartPanel::OnUpdteTime(float energy) {
  if (IsInfinite()) return;
  if (_energyText) _energyText->SetText(fmt::format("{}", energy));
  if (EnergyManager* m = EnergyManager::Instance()) UpdateCountdownDisplay(m->GetRemainingSeconds());
}

void StartPanel::OnStaminaRecovered(float energy) { OnUpdteTime(energy); }

void StartPanel::OnStaminaDepleted(float) {
  if (IsInfinite()) return;
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("ActiveRecover", UILayer::PopUp);
}

void StartPanel::OnStartBtnClick() {
  EnergyManager* energy = EnergyManager::Instance();
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!energy || !gm || !ui) return;
  if (IsInfinite() || energy->isEnergyEnough(kPlayCost)) {
    StoreManager* store = StoreManager::Instance();
    if (store && !store->GetLevelUnlockStatue(1)) store->UnlockLevel(1);
    const int newest = store ? store->GetNewestLevelIndex() : 0;
    gm->SetMapId(std::min(newest + 1, std::max(gm->AllMapNum(), 1)));
    engine::Ref<StartPanel> self(this);
    ui->ShowUIWait(
        "LevelPanel",
        [self](UIBase*) {
          engine::Log::Info("Load LevelPanel completed");
          if (self) self->OnHide();
        },
        UILayer::Normal);
    return;
  }
  engine::Ref<StartPanel> self(this);
  ui->ShowUIAsync("ActiveRecover", UILayer::PopUp, {}, [self] {
    if (self) self->AddStaminaCallBack();
  });
  engine::Log::Info("energy is not enough");
}

void StartPanel::AddStaminaCallBack() {
  if (gameObject().activeInHierarchy()) {
    OnStartBtnClick();
  } else {
    engine::Log::Info("StartPanel already closed: the level is not started");
  }
}

void StartPanel::OnSettingBtnClick() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("SettingPanel", UILayer::PopUp);
}

void StartPanel::OnDestroy() {
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Unsubscribe(CustomEventType::UseStamina, this, &StartPanel::OnStaminaUse);
    ec->Unsubscribe(CustomEventType::UpdateEnergy, this, &StartPanel::OnUpdteTime);
    ec->Unsubscribe(CustomEventType::OnStaminaRecovered, this, &StartPanel::OnStaminaRecovered);
    ec->Unsubscribe(CustomEventType::OnStaminaDepleted, this, &StartPanel::OnStaminaDepleted);
  }
}
