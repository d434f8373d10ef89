/*
 * Presents a win and leads on to the next level or the start screen. Showing the panel hides the
 * card, starts the title and light animations in a routine, and stores the stars and the unlock
 * while that routine plays. The routine brings the card and buttons back with a scale tween. Next
 * checks the energy first and, when it is short, opens the recovery pop-up, whose callback tries
 * Next again. curentLevel is the state the reward and the buttons share, and it is set from the
 * level at each show.
 */
#include "game/ui/victory_panel.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "game/config/table_config.h"
#include "game/energy/energy_manager.h"
#include "game/level/level.h"
#include "game/manager/ad_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/level_unlock_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

namespace {
// Separate from StartPanel::kPlayCost, which has the same value, so a change of the cost has to be
// made in both places.
constexpr int kPlayCost = 5;
}

void VictoryPanel::OnCreate() {
  UIBase::OnCreate();
  _mainCamera = engine::Camera::main();
  const engine::Transform& root = transform();
  _nextBtn = ui_find::Get<engine::Button>(root, "Next");
  _activeBtn = ui_find::Get<engine::Button>(root, "Active");
  _shareBtn = ui_find::Get<engine::Button>(root, "Share");
  _backBtn = ui_find::Get<engine::Button>(root, "BackBtn");
  _AdPlayIcon = ui_find::Object(root, "Next/Ad");
  _skeletonAnim_CaiDai = ui_find::Get<engine::SkeletonAnimation>(root, "VictoryItemBack/Caidai");
  _skeletonAnim_Light = ui_find::Get<engine::SkeletonAnimation>(root, "VictoryItemBack/Light");
  _skeletonAnim_Titles = ui_find::Get<engine::SkeletonAnimation>(root, "VictoryItemFront/Titles");
  _displayImage = ui_find::Get<engine::RawImage>(root, "Bg/BG/gridMask/RawImage");
  _bg = ui_find::Object(root, "Bg");
  if (_AdPlayIcon) _AdPlayIcon->SetActive(false);
  engine::Ref<VictoryPanel> self(this);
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

void VictoryPanel::disShowPanal() {
  if (_bg) _bg->SetActive(false);
  for (const auto& b : {_backBtn, _nextBtn, _activeBtn}) {
    if (b) b->gameObject().SetActive(false);
  }
}

void VictoryPanel::OnShow() {
  // Hidden before the base class shows the panel, so the card of an earlier win does not appear at
  // full size before showPanal scales it up from zero.
  disShowPanal();
  UIBase::OnShow();
  GameManager* gm = GameManager::Instance();
  Level* level = gm ? gm->GetLevel() : nullptr;
  if (!level) return;
  // The flag tells whether the handle still belongs to an unfinished routine. Stopping that one
  // keeps two routines from driving the same skeletons.
  if (_showRunning) StopRoutine(show);
  _showRunning = true;
  show = StartRoutine(ShowAnimation(level->starLevel));
  curentLevel = level->currentLevel;
  level->DisplayAndGet(_displayImage.Get());
  // Needs curentLevel from above, and has to precede the icon check below: the icon shows when the
  // next level still has no stored key after the unlock rules have run.
  HandleReward(level->starLevel);
  StoreManager* store = StoreManager::Instance();
  if (_AdPlayIcon && store) _AdPlayIcon->SetActive(!store->HasIntKey(curentLevel + 1));
}

void VictoryPanel::HandleReward(int32_t stars) {
  if (StoreManager* store = StoreManager::Instance()) {
    // Keeps the best result: replaying a level stored with 3 stars and earning 1 leaves 3.
    store->SetLevelStars(curentLevel, std::max(store->GetLevelStars(curentLevel), stars));
  }
  // The unlock rules decide whether the next level may open.
  if (LevelUnlockManager* unlock = LevelUnlockManager::Instance()) unlock->UnlockLevel(curentLevel + 1);
}

engine::Routine VictoryPanel::ShowAnimation(int32_t stars) {
  if (_skeletonAnim_Titles && _skeletonAnim_Titles->skeleton()) {
    _skeletonAnim_Titles->skeleton()->SetSkin(std::to_string(stars));
    // The skin changes which attachments the slots can use; the setup pose then puts the new
    // skin's attachments into the slots in place of the old ones.
    _skeletonAnim_Titles->skeleton()->SetToSetupPose();
  }
  if (_skeletonAnim_CaiDai && _skeletonAnim_CaiDai->state())
    _skeletonAnim_CaiDai->state()->SetAnimation(0, "caidai", false);
  if (_skeletonAnim_Light && _skeletonAnim_Light->state())
    _skeletonAnim_Light->state()->SetAnimation(0, "win_hou", false);
  if (_skeletonAnim_Titles && _skeletonAnim_Titles->state())
    _skeletonAnim_Titles->state()->SetAnimation(0, "win_qian", false);
  showPanal();
  co_await engine::WaitForSeconds(1.33f);
  // The opening light animation gets 1.33 s before the looping one replaces it on track 0. The
  // routine counts as running for one more second, 2.33 s in total.
  if (_skeletonAnim_Light && _skeletonAnim_Light->state())
    _skeletonAnim_Light->state()->SetAnimation(0, "win_hou2", true);
  co_await engine::WaitForSeconds(1.0f);
  _showRunning = false;
}

void VictoryPanel::showPanal() {
  // A sequence left from an earlier show would keep scaling the same objects, so it is ended
  // before the scales are reset.
  if (_pop.IsActive()) _pop.Kill();
  if (_bg) {
    _bg->SetActive(true);
    _bg->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
  }
  std::vector<engine::Button*> buttons;
  for (const auto& b : {_backBtn, _nextBtn, _activeBtn}) {
    if (!b) continue;
    b->gameObject().SetActive(true);
    b->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    buttons.push_back(b.Get());
  }
  _pop = engine::Tweens::NewSequence();
  if (_bg) _pop.Append(engine::Tweens::Scale(_bg->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack));
  _pop.AppendInterval(0.1f);
  // The buttons pop together with that interval: they start at 0.5 s and end at 0.9 s.
  for (engine::Button* b : buttons) {
    // Join starts a tween together with the last appended step, here the interval, so the buttons
    // grow side by side and not one after another.
    _pop.Join(engine::Tweens::Scale(b->transform(), 1.0f, 0.4f).SetEase(engine::Ease::OutBack));
  }
  _pop.SetTarget(this);
  if (AdManager* ads = AdManager::Instance()) ads->ShowIntersititialAd(0);
}

void VictoryPanel::OnNextBtnClick() {
  EnergyManager* energy = EnergyManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!energy || !ui) return;
  if (energy->isEnergyEnough(kPlayCost)) {
    const int32_t n = curentLevel + 1;
    TableConfig* tables = TableConfig::Instance();
    // Without tables the last level counts as 0, so the click takes the way back to the start
    // screen. With 10 levels, winning level 9 gives n = 10 and goes on, while winning level 10
    // gives 11 and goes back.
    const int32_t last = tables ? static_cast<int32_t>(tables->MapCount()) : 0;
    if (n > last) {
      engine::Log::Error("已经是最后一关了");
      OnBackBtnClick();
    } else {
      StoreManager* store = StoreManager::Instance();
      if (store && !store->HasIntKey(n)) {
        engine::Log::Info("--------watch ad to unlock---------");
        store->UnlockLevel(n);
      }
      if (GameManager* gm = GameManager::Instance()) gm->OnReGame(n);
    }
    ui->HideUI(UIName());
    return;
  }
  // The recovery pop-up can outlive this panel, hence the Ref in its callback.
  engine::Ref<VictoryPanel> self(this);
  ui->ShowUIAsync("ActiveRecover", UILayer::PopUp, {}, [self] {
    if (self) self->AddStaminaCallBack();
  });
  engine::Log::Info("energy is not enough");
}

void VictoryPanel::AddStaminaCallBack() {
  // Runs the whole Next check again, so if the energy is still short the recovery pop-up opens
  // once more. A panel that was closed meanwhile must not start a level.
  if (gameObject().activeInHierarchy()) {
    OnNextBtnClick();
  } else {
    engine::Log::Info("VictoryPanel already closed: no next level");
  }
}

void VictoryPanel::OnBackBtnClick() {
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (gm) gm->OnGameClose();
  if (gm) gm->UpdateState(GameState::RUNNING);
  if (!ui) return;
  // Pop-ups go first, then the level and this panel, before the start screen is requested. The
  // callback captures nothing because this panel is already closed by then.
  ui->CloseAllPopup();
  ui->ClosePanel("LevelPanel");
  ui->ClosePanel(UIName());
  ui->ShowUIAsync("StartPanel", UILayer::Normal, {}, [] {
    engine::Log::Info("返回主界面插屏广告");
    if (AdManager* ads = AdManager::Instance()) ads->ShowIntersititialAd(0);
  });
}

void VictoryPanel::OnActiveBtnClick() {
  AdManager::ShowRewardVideo(
      [] {
        // 20 units are four times kPlayCost. The callback uses no panel state, so the reward
        // arrives even if the panel closes during the video.
        if (EnergyManager* energy = EnergyManager::Instance()) energy->RecoverStamina(20);
      },
      [](const std::string& message) { engine::Log::Error("{}", message); });
}
