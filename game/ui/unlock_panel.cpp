/*
 * Offers a rewarded video for one locked level: SetMapIndex chooses the level beforehand, and the
 * video's success callback unlocks it and closes the pop-up.
 */
#include "game/ui/unlock_panel.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/manager/ad_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

void UnlockPanel::OnCreate() {
  UIBase::OnCreate();
  _resume = ui_find::Get<engine::Button>(transform(), "GiveUp");
  _ADToUnlock = ui_find::Get<engine::Button>(transform(), "Unlock");
}

void UnlockPanel::Start() {
  engine::Ref<UnlockPanel> self(this);
  if (_resume)
    _resume->onClick.AddListener([self] {
      if (self) self->Close();
    });
  if (_ADToUnlock)
    _ADToUnlock->onClick.AddListener([self] {
      if (self) self->ADToUnlock();
    });
}

void UnlockPanel::Close() {
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(UIName().empty() ? "UnlockPanel" : UIName());
}

void UnlockPanel::ADToUnlock() {
  // The callback runs later, when the panel may be gone, so it holds a Ref and tests it before
  // touching members.
  engine::Ref<UnlockPanel> self(this);
  AdManager::ShowRewardVideo(
      [self] {
        if (!self) return;
        // A level the directory does not hold is refused rather than stored.
        if (self->_mapIndex < 1) {
          engine::Log::Error("UnlockPanel: no level to unlock ({})", self->_mapIndex);
        } else if (StoreManager* store = StoreManager::Instance()) {
          store->UnlockLevel(self->_mapIndex);
        }
        // Closes after a refused index too; a failed video is just logged and leaves the pop-up
        // open for another try.
        self->Close();
      },
      [](const std::string& message) { engine::Log::Error("{}", message); });
}
