/*
 * Hosts the level list and turns a chosen entry into a running level. Start builds the list and
 * subscribes to SelectLevel, which the entries raise; OnSelectLevel then hides the directory,
 * records the level and opens the level panel. Each show re-reads the entries, so stars and locks
 * changed during play appear on return.
 */
#include "game/ui/level_dic_panel.h"

#include <cmath>

#include "engine/ui/button.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/ui_find.h"

void LevelDicPanel::OnCreate() {
  UIBase::OnCreate();
  _returnBtn = ui_find::Get<engine::Button>(transform(), "Return");
  _ScrollView = ui_find::Get<InfiniteScrollView>(transform(), "Scroll View");
  if (_returnBtn) {
    engine::Ref<LevelDicPanel> self(this);
    _returnBtn->onClick.AddListener([self] {
      if (self) self->OnReturn();
    });
  }
}

void LevelDicPanel::OnReturn() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  ui->HideUI(UIName().empty() ? "LevelDicPanel" : UIName());
  ui->ShowUIAsync("StartPanel", UILayer::Normal);
}

void LevelDicPanel::Start() {
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::SelectLevel, this, &LevelDicPanel::OnSelectLevel);
    _subscribed = true;
  }
  GameManager* gm = GameManager::Instance();
  if (_ScrollView && gm) _ScrollView->Initialize(gm->AllMapNum());
}

void LevelDicPanel::OnShow() {
  UIBase::OnShow();
  // If the list has not been built yet this loops over nothing; Initialize fills each entry
  // itself.
  if (_ScrollView) _ScrollView->refreshStatue();
  AudioManager* audio = AudioManager::Instance();
  // Music starts only when none is playing, so a track already running is not restarted. The level
  // panel stops its music when disabled.
  if (audio && audio->CurrentBGM().empty()) audio->PlayBGMForce("bgBGM1", 1.0f);
}

void LevelDicPanel::OnSelectLevel(float value) {
  UIManager* ui = UIManager::Instance();
  GameManager* gm = GameManager::Instance();
  if (!ui || !gm) return;
  ui->HideUI(UIName().empty() ? "LevelDicPanel" : UIName());
  // The map id is set before the level panel is requested, because that panel reads it both when
  // created and when shown.
  gm->SetMapId(static_cast<int32_t>(std::lround(value)));
  ui->ShowUIAsync("LevelPanel", UILayer::Normal);
}

// The subscription is held from Start until here, hidden or not, and must end before the object
// does because it is tied to this pointer.
void LevelDicPanel::OnDestroy() {
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance())
    ec->Unsubscribe(CustomEventType::SelectLevel, this, &LevelDicPanel::OnSelectLevel);
}
