/*
 * Presents one level in the directory and decides what a tap on it does. UpdateContent fills the
 * entry from the store and wires the button; refreshStatue repeats only the reading. A tap acts on
 * the status from the last reading: an open level raises SelectLevel or leads to the energy
 * pop-up, a locked one opens the unlock panel. The index must be set before either reading.
 */
#include "game/ui/infinite_scroll_item.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/unlock_panel.h"

namespace {
engine::GameObject* Child(engine::Transform& root, const char* path) {
  engine::Transform* t = root.Find(path);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

// Parts already assigned are kept and a part that was not found is looked up again on the next
// refresh, so calling this repeatedly is harmless.
void InfiniteScrollItem::FindParts() {
  engine::Transform& root = transform();
  if (!levelName_Text)
    if (engine::GameObject* go = Child(root, "Num"))
      levelName_Text = engine::Ref<engine::Text>(go->GetComponent<engine::Text>());
  if (!levelStar1) levelStar1 = engine::Ref<engine::GameObject>(Child(root, "Stars/On/levelStar1"));
  if (!levelStar2) levelStar2 = engine::Ref<engine::GameObject>(Child(root, "Stars/On/levelStar2"));
  if (!levelStar3) levelStar3 = engine::Ref<engine::GameObject>(Child(root, "Stars/On/levelStar3"));
  if (!levelLockedShow) levelLockedShow = engine::Ref<engine::GameObject>(Child(root, "Lock"));
}

void InfiniteScrollItem::UpdateContent() {
  gameObject().SetActive(true);
  if (!startButton) startButton = engine::Ref<engine::Button>(gameObject().GetComponent<engine::Button>());
  refreshStatue();
  // UpdateContent may run more than once; without the flag each run would add a listener and one
  // tap would start the level several times.
  if (startButton && !_wired) {
    _wired = true;
    engine::Ref<InfiniteScrollItem> self(this);
    startButton->onClick.AddListener([self] {
      if (self) self->PlayGame();
    });
  }
}

void InfiniteScrollItem::refreshStatue() {
  FindParts();
  if (levelName_Text) levelName_Text->SetText(fmt::format("{}", _index));
  StoreManager* store = StoreManager::Instance();
  _levelStatue = store ? store->GetLevelStatue(_index) : 0;
  if (_levelStatue != 0) {
    if (levelLockedShow) levelLockedShow->SetActive(false);
    // Needs no null test on the store: without a store the status is 0 and this branch is not
    // reached.
    _levelStars = store->GetLevelStars(_index);
    // Counts other than 1..3 leave the stars as the template has them.
    if (_levelStars >= 1 && _levelStars <= 3) {
      if (levelStar1) levelStar1->SetActive(true);
      if (levelStar2) levelStar2->SetActive(_levelStars >= 2);
      if (levelStar3) levelStar3->SetActive(_levelStars >= 3);
    }
  } else if (levelLockedShow) {
    levelLockedShow->SetActive(true);
  }
}

// Energy is only checked here, not taken; the level panel deducts it when it shows. With 4 energy
// below tier 3 the tap opens the energy pop-up, with 5 it raises SelectLevel.
void InfiniteScrollItem::PlayGame() {
  EnergyManager* energy = EnergyManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (_levelStatue != 0) {
    // The ad tier 3 plays without energy, as the start screen does.
    const bool unlimited = energy && energy->GetCurrentVipLevel() == 3;
    if (unlimited || (energy && energy->GetCurrentStamina() >= kPlayCost)) {
      if (EventCenter* ec = EventCenter::Instance())
        ec->TriggerEvent(CustomEventType::SelectLevel, static_cast<float>(_index));
      return;
    }
    engine::Ref<InfiniteScrollItem> self(this);
    ui->ShowUIAsync("ActiveRecover", UILayer::PopUp, {}, [self] {
      if (self) self->AddStaminaCallBack();
    });
    engine::Log::Info("energy is not enough");
    return;
  }
  engine::Log::Info("level is locked");
  // Copied out so that the callback can hand the level to the unlock panel without touching this
  // item, which may be gone by then.
  const int32_t index = _index;
  ui->ShowUIWait(
      "UnlockPanel",
      [index](UIBase*) {
        UIManager* m = UIManager::Instance();
        if (UnlockPanel* panel = m ? m->Get<UnlockPanel>("UnlockPanel") : nullptr) panel->SetMapIndex(index);
      },
      UILayer::PopUp);
}

// Runs as the energy pop-up's continuation, possibly long after the tap, since that pop-up keeps
// it until a video succeeds. If the directory has been hidden meanwhile, starting the level would
// pull the player out of another screen, so an inactive item does nothing.
void InfiniteScrollItem::AddStaminaCallBack() {
  if (!gameObject().activeInHierarchy()) {
    engine::Log::Info("level item already closed: the level is not started");
    return;
  }
  if (EventCenter* ec = EventCenter::Instance())
    ec->TriggerEvent(CustomEventType::SelectLevel, static_cast<float>(_index));
}
