/*
 * Shows the player's ad tier as a bar with three markers and raises it as rewarded videos are
 * watched. The tier belongs to the energy manager: the panel keeps a copy, read at creation and
 * again after each finished video, while the count of videos towards the next tier lives only here
 * and starts at zero with a new panel. Creation, showing and video results all draw through
 * setGradeLevel.
 */
#include "game/ui/active_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/energy/energy_manager.h"
#include "game/manager/ad_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

void ActivePanel::OnCreate() {
  UIBase::OnCreate();
  _currentVipAdWatchNum = 0;
  const engine::Transform& root = transform();
  _UpGradeLevelBtn = ui_find::Get<engine::Button>(root, "LevelUp");
  _giveUpBtn = ui_find::Get<engine::Button>(root, "GiveUp");
  _vipLevel1 = ui_find::Object(root, "Progress/1");
  _vipLevel2 = ui_find::Object(root, "Progress/2");
  _vipLevel3 = ui_find::Object(root, "Progress/3");
  _vipText = ui_find::Get<engine::Text>(root, "LevelUp/Text_cn");
  if (_vipText) _vipText->gameObject().SetActive(true);
  _sliderBar = ui_find::Get<engine::UIImage>(root, "Progress/Fill");
  engine::Ref<ActivePanel> self(this);
  if (_UpGradeLevelBtn)
    _UpGradeLevelBtn->onClick.AddListener([self] {
      if (self) self->OnUpGradeLevelBtnButtonDown();
    });
  if (_giveUpBtn)
    _giveUpBtn->onClick.AddListener([self] {
      if (self) self->Close();
    });
  initVipLevel();
}

void ActivePanel::OnShow() {
  UIBase::OnShow();
  // The localization pass re-texts the tree; the tier text is this panel's own.
  setGradeLevel(_currentVipLevel, 0.0f);
  if (AdManager* ad = AdManager::Instance()) ad->ShowBanner(0);
}

void ActivePanel::initVipLevel() {
  EnergyManager* energy = EnergyManager::Instance();
  _currentVipLevel = energy ? energy->GetCurrentVipLevel() : 0;
  setGradeLevel(_currentVipLevel, 0.0f);
}

void ActivePanel::Close() {
  if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(UIName().empty() ? "ActivePanel" : UIName());
}

float ActivePanel::barFill() const { return _sliderBar ? _sliderBar->fillAmount() : 0.0f; }

void ActivePanel::setGradeLevel(int32_t vipLevel, float adProgress) {
  // A tier outside 0..3 (a corrupt save) shows as the nearest one.
  const int32_t tier = std::clamp(vipLevel, 0, 3);
  if (_vipText) {
    _vipText->gameObject().SetActive(tier != 3);
    if (tier != 3) _vipText->SetText(fmt::format("下一等级 : V{}", tier + 1));
  }
  float fill = _levelprogres[static_cast<size_t>(tier)];
  // The tier < 3 test keeps tier + 1 inside the four-entry table.
  if (adProgress != 0.0f && tier < 3) fill += (_levelprogres[static_cast<size_t>(tier) + 1] - fill) * adProgress;
  if (_sliderBar) _sliderBar->SetFillAmount(fill);
  if (_vipLevel1) _vipLevel1->SetActive(tier >= 1);
  if (_vipLevel2) _vipLevel2->SetActive(tier >= 2);
  if (_vipLevel3) _vipLevel3->SetActive(tier >= 3);
}

void ActivePanel::OnUpGradeLevelBtnButtonDown() {
  engine::Ref<ActivePanel> self(this);
  AdManager::ShowRewardVideo(
      [self] {
        if (self) self->HandleAdWatched();
      },
      [](const std::string& message) { engine::Log::Error("{}", message); });
}

// The count is compared with the videos the current tier needs. At tier 1 the first video moves
// the bar to 0.45; the second makes the count 2, so the tier becomes 2, the count returns to 0 and
// the bar stands at 0.6.
void ActivePanel::HandleAdWatched() {
  EnergyManager* energy = EnergyManager::Instance();
  _currentVipLevel = energy ? energy->GetCurrentVipLevel() : 0;
  engine::Log::Info("_currentVipLevel  = {}", _currentVipLevel);
  ++_currentVipAdWatchNum;
  engine::Log::Info("_currentVipAdWatchNum  = {}", _currentVipAdWatchNum);
  bool rises = false;
  switch (_currentVipLevel) {
    case 0:
      rises = _currentVipAdWatchNum == 1;
      break;
    case 1:
      rises = _currentVipAdWatchNum == 2;
      if (!rises) setGradeLevel(1, _currentVipAdWatchNum * 0.5f);
      break;
    case 2:
      rises = _currentVipAdWatchNum == 3;
      if (!rises) setGradeLevel(2, _currentVipAdWatchNum / 3.0f);
      break;
    case 3:
      return;
    default:
      setGradeLevel(_currentVipLevel, 0.0f);
      return;
  }
  if (!rises) return;
  // The local copy is raised first so the bar can be drawn, then the manager is told. The next
  // video reads the tier from the manager again, so the two must advance together.
  ++_currentVipLevel;
  _currentVipAdWatchNum = 0;
  setGradeLevel(_currentVipLevel, 0.0f);
  if (energy) energy->IncreaseVipLevel();
}
