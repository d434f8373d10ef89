/*
 * Offers energy in exchange for a rewarded video. The ad button starts the video; on success the
 * energy is granted first, then OnAdClose runs the stored continuation, opens the gain animation
 * and closes the pop-up. That order lets the continuation count on the new energy already being
 * there.
 */
#include "game/ui/active_recover_panel.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/energy/energy_manager.h"
#include "game/manager/ad_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

void ActiveRecoverPanel::OnCreate() {
  UIBase::OnCreate();
  _ADBtn = ui_find::Get<engine::Button>(transform(), "AD");
  _backBtn = ui_find::Get<engine::Button>(transform(), "Back");
  engine::Ref<ActiveRecoverPanel> self(this);
  if (_ADBtn)
    _ADBtn->onClick.AddListener([self] {
      if (self) self->OnADBtnButtonDown();
    });
  if (_backBtn)
    _backBtn->onClick.AddListener([self] {
      if (self) self->Close();
    });
}

void ActiveRecoverPanel::OnInitAction(std::function<void()> action) {
  // An empty action leaves the stored continuation in place, so opening the pop-up without one
  // does not discard an earlier caller's.
  if (action) callBackAction = std::move(action);
}

void ActiveRecoverPanel::Close() {
  if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(UIName().empty() ? "ActiveRecover" : UIName());
}

void ActiveRecoverPanel::OnADBtnButtonDown() {
  engine::Ref<ActiveRecoverPanel> self(this);
  AdManager::ShowRewardVideo(
      [self] {
        // The grant does not depend on the panel: if it has gone by the time the video ends, the
        // energy is still added and only the follow-up in OnAdClose is skipped.
        EnergyManager* energy = EnergyManager::Instance();
        if (energy) {
          energy->RecoverStamina(energy->adRecoveryAmount());
          engine::Log::Info("energy after the video: {}", energy->GetCurrentStamina());
        }
        if (self) self->OnAdClose();
      },
      [](const std::string& message) { engine::Log::Error("{}", message); });
}

void ActiveRecoverPanel::OnAdClose() {
  if (callBackAction) {
    // Cleared before it runs: the continuation may open this pop-up again.
    std::function<void()> action = std::move(callBackAction);
    callBackAction = nullptr;
    action();
  }
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp);
  Close();
}
