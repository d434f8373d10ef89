/*
 * Drives the start screen: the energy counter and its countdown, the decorative scene behind the
 * panel, and the buttons that lead to a level or to other panels. Enabling starts or resumes the
 * scene and disabling ends all running work, so the flags for the countdown, the marker and the
 * scene load are reset there together. Energy events and the once-a-second countdown update the
 * same two texts, and _isInfiniteEnergy decides whether they show numbers. Several paths therefore
 * call CheckInfiniteEnergyStatus before they write to the texts.
 */
#include "game/ui/start_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/templates/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/character/player_show.h"
#include "game/energy/energy_manager.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/button_breath_move.h"
#include "game/ui/ui_find.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_utils.h"

namespace {
// Connects a button to a member function through a reference that is tested at each click, so a
// listener that outlives the panel does nothing. A missing button is skipped.
template <typename P>
void Wire(const engine::Ref<engine::Button>& button, P* panel, void (P::*handler)()) {
  if (!button) return;
  engine::Ref<P> self(panel);
  button->onClick.AddListener([self, handler] {
    if (self) (self.Get()->*handler)();
  });
}
}  // namespace

void StartPanel::OnCreate() {
  UIBase::OnCreate();
  const engine::Transform& root = transform();
  _addActiveBtn = ui_find::Get<engine::Button>(root, "TopLeft/Active/Add");
  _settingBtn = ui_find::Get<engine::Button>(root, "Left/Setting_cn");
  _activeFillBtn = ui_find::Get<engine::Button>(root, "Left/Active_cn");
  _levelBtn = ui_find::Get<engine::Button>(root, "Right/Level_cn");
  _startBtn = ui_find::Get<engine::Button>(root, "Bottom/StartBtn");
  _energyText = ui_find::Get<engine::Text>(root, "TopLeft/Active/Num");
  _energyCountDwon = ui_find::Get<engine::Text>(root, "TopLeft/Active/CountDown");
  _staminaConsumeAnimateRoot = ui_find::Get<engine::RectTransform>(root, "TopLeft/AnimateObject");
  // The resting place is saved before the marker first moves. Each flight starts from it and
  // returns to it, so interrupted flights don't add up.
  if (_staminaConsumeAnimateRoot) _markerHome = _staminaConsumeAnimateRoot->anchoredPosition();
  FindWidgetRoots();
  if (_startBtn)
    mainButtonBreathAnim = engine::Ref<ButtonBreathMove>(_startBtn->gameObject().GetComponent<ButtonBreathMove>());
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::UseStamina, this, &StartPanel::OnStaminaUse);
    ec->Subscribe(CustomEventType::UpdateEnergy, this, &StartPanel::OnUpdteTime);
    ec->Subscribe(CustomEventType::OnStaminaRecovered, this, &StartPanel::OnStaminaRecovered);
    ec->Subscribe(CustomEventType::OnStaminaDepleted, this, &StartPanel::OnStaminaDepleted);
    _subscribed = true;
  }
  Wire(_addActiveBtn, this, &StartPanel::OnAddActiveBtnClick);
  Wire(_settingBtn, this, &StartPanel::OnSettingBtnClick);
  Wire(_activeFillBtn, this, &StartPanel::OnActiveFillBtnClick);
  Wire(_levelBtn, this, &StartPanel::OnLevelBtnClick);
  Wire(_startBtn, this, &StartPanel::OnStartBtnClick);
  // Must come before the display update, which relies on the flag set here.
  CheckInfiniteEnergyStatus();
  UpdateEnergyDisplay();
}

void StartPanel::FindWidgetRoots() {
  // Needed by the first enable, which comes before OnCreate.
  if (!privacyWidgetRoot)
    if (engine::Transform* t = transform().Find("PrivacyRoot")) privacyWidgetRoot = engine::Ref<engine::Transform>(t);
  if (!sideBarRoot)
    if (engine::Transform* t = transform().Find("SideBarRoot")) sideBarRoot = engine::Ref<engine::Transform>(t);
}

void StartPanel::OnEnable() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGMForce("bgBGM1", 1.0f);
  // Has to precede the privacy call below, which is given the root found here.
  FindWidgetRoots();
  ShowAnimation();
  if (AdManager* ad = AdManager::Instance()) ad->ShowPrivacyWeight(privacyWidgetRoot.Get());
}

void StartPanel::OnDisable() {
  // Deactivation ends this panel's routines: the countdown restarts on the next show.
  _countdownRunning = false;
  _countdown = {};
  // A marker caught in flight can't reach the reset at the end of its own routine, so it is hidden
  // and put back here.
  if (_markerMoving && _staminaConsumeAnimateRoot) {
    _staminaConsumeAnimateRoot->gameObject().SetActive(false);
    _staminaConsumeAnimateRoot->SetAnchoredPosition(_markerHome);
  }
  // Left set, this flag would block every later marker flight.
  _markerMoving = false;
  // The scene behind goes with the panel, whichever way it was hidden; a load in
  // flight ended with the routines and starts again on the next show.
  _mapLoading = false;
  SetMapActive(false);
  // While the application quits, the manager is not asked for at all.
  if (AdManager::IsQuitting()) return;
  if (AdManager* ad = AdManager::Instance()) ad->HidePrivacyWeight();
}

void StartPanel::ShowAnimation() {
  // The decorative scene behind the panel is loaded once, then only switched on and off.
  if (playerGO) {
    SetMapActive(true);
  } else if (!_mapLoading && gameObject().activeInHierarchy()) {
    // Set before the routine starts, so another enable during the load does not build a second
    // scene.
    _mapLoading = true;
    StartRoutine(LoadMainScene());
  }
  if (!mainButtonBreathAnim && _startBtn)
    mainButtonBreathAnim = engine::Ref<ButtonBreathMove>(_startBtn->gameObject().GetComponent<ButtonBreathMove>());
  // The start button breathes whether or not the scene could be loaded.
  if (mainButtonBreathAnim) {
    mainButtonBreathAnim->InitDates();
    mainButtonBreathAnim->StartBreathing(true, 0);
  }
  StartStory();
}

// Loads and builds the scene behind the panel, then starts its story if the panel is still
// visible. The panel can be hidden while the asset loads, so visibility is checked again at the
// end.
engine::Routine StartPanel::LoadMainScene() {
  engine::AssetHandle handle = engine::AssetLoader::Instance().LoadAsync(std::string("map/") + MAIN_SCENE_NAME);
  co_await handle;
  // Cleared before the result is checked, so a failed load can be tried again on the next enable.
  _mapLoading = false;
  if (!handle.Succeeded()) {
    engine::Log::Error("StartPanel: the main scene map/{} does not load", MAIN_SCENE_NAME);
    co_return;
  }
  engine::GameObject* map = engine::Templates::Instantiate(scene(), handle);
  // Released only after the scene has been built from it.
  handle.Release();
  if (!map) {
    engine::Log::Error("StartPanel: the main scene map/{} does not build", MAIN_SCENE_NAME);
    co_return;
  }
  MapGO = map;
  engine::Transform* player = map->transform().Find("Player");
  if (player) {
    playerGO = &player->gameObject();
    if (auto* show = player->gameObject().GetComponent<PlayerShow>()) show->IniteData();
  }
  // Hidden meanwhile (a level or the directory took the screen): the scene waits.
  SetMapActive(gameObject().activeInHierarchy());
  if (gameObject().activeInHierarchy()) StartStory();
}

// Called both on enable and after the load. On the first enable the player does not exist yet, so
// that call returns and the one after the load does the work.
void StartPanel::StartStory() {
  if (!playerGO || !playerGO->activeInHierarchy()) return;
  FitCameraToDesign();
  if (auto* show = playerGO->GetComponent<PlayerShow>()) {
    show->initStatue();
    show->MainSceneAnimation();
  }
}

void StartPanel::FitCameraToDesign() {
  // The whole 10.8 x 19.2 design stays in view, as the panel's canvas keeps it (a level
  // fits the camera to the design's width instead).
  engine::Camera* camera = engine::Camera::main();
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (!camera || w <= 0 || h <= 0) return;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  // The orthographic size is half the visible height. Taking the halves of the size above, 5.4 and
  // 9.6, a 1080 x 2400 screen has aspect 0.45, and 5.4 / 0.45 = 12 wins, so the full width fits.
  // On a screen wider than the design the half height wins.
  camera->SetOrthographicSize(std::max(kDesignHalfHeight, kDesignHalfWidth / aspect));
}

// The player is switched on its own as well as through the map, so its own active flag follows
// too.
void StartPanel::SetMapActive(bool active) {
  if (MapGO) MapGO->SetActive(active);
  if (playerGO) playerGO->SetActive(active);
}

void StartPanel::Start() {
  CheckInfiniteEnergyStatus();
  StoreManager* store = StoreManager::Instance();
  // GetIsPrivacyAgreed answers true while the notice has not been shown yet.
  if (store && !store->GetIsPrivacyAgreed()) {
    engine::Log::Info("用户已查看隐私政策，无需再次显示。");
    return;
  }
  engine::Log::Info("显示隐私政策面板。");
  if (ZorvUtils::openAd && (PlatUtils::isOppoKyx() || PlatUtils::isDouyinKyx() || PlatUtils::isDebug()))
    ZorvUtils::showPrivacyPanel(false);
  if (store) store->SetIsPrivacyAgreed();
}

void StartPanel::OnShow() {
  UIBase::OnShow();
  CheckInfiniteEnergyStatus();
  UpdateEnergyDisplay();
  if (AdManager* ad = AdManager::Instance()) ad->ShowBanner(0);
}

void StartPanel::OnHide() {
  UIBase::OnHide();
  engine::Log::Info("StartPanel OnHide called");
}

void StartPanel::OnInitAction(std::function<void()> action) {
  if (action) action();
}

// Sets the flag from the VIP level, where 3 means unlimited energy, and starts or stops the
// countdown to match. Without an energy manager the flag is false. It can be called repeatedly: a
// running countdown is not started twice, and none is started while the panel is inactive.
void StartPanel::CheckInfiniteEnergyStatus() {
  EnergyManager* energy = EnergyManager::Instance();
  _isInfiniteEnergy = energy && energy->GetCurrentVipLevel() == 3;
  if (_isInfiniteEnergy) {
    if (_countdownRunning) StopRoutine(_countdown);
    _countdown = {};
    _countdownRunning = false;
    if (_energyText) _energyText->SetText("∞");
    if (_energyCountDwon) _energyCountDwon->SetText("");
    return;
  }
  if (!_countdownRunning && gameObject().activeInHierarchy()) {
    _countdownRunning = true;
    _countdown = StartRoutine(Countdown());
  }
}

engine::Routine StartPanel::Countdown() {
  while (true) {
    co_await engine::WaitForSeconds(1.0f);
    EnergyManager* energy = EnergyManager::Instance();
    // Without a manager the routine keeps ticking and tries again a second later.
    if (!energy) continue;
    if (energy->GetCurrentVipLevel() == 3) {
      // The routine marks itself as finished before the call below; otherwise that call would try
      // to stop the routine it is running in.
      _countdownRunning = false;
      _countdown = {};
      CheckInfiniteEnergyStatus();
      co_return;
    }
    if (_isInfiniteEnergy) break;
    UpdateCountdownDisplay(energy->GetRemainingSeconds());
  }
  _countdownRunning = false;
  _countdown = {};
}

void StartPanel::UpdateEnergyDisplay() {
  EnergyManager* energy = EnergyManager::Instance();
  if (!energy) return;
  if (_isInfiniteEnergy) {
    if (_energyText) _energyText->SetText("∞");
    if (_energyCountDwon) _energyCountDwon->SetText("");
    return;
  }
  if (_energyText) _energyText->SetText(fmt::format("{}", energy->GetCurrentStamina()));
  UpdateCountdownDisplay(energy->GetRemainingSeconds());
}

// A negative time clears the text, while zero still shows 00:00. Minutes are not split into hours:
// 125.7 seconds gives 02:05 and 3725 gives 62:05.
void StartPanel::UpdateCountdownDisplay(float secondsLeft) {
  if (!_energyCountDwon || _isInfiniteEnergy) return;
  if (secondsLeft < 0.0f) {
    _energyCountDwon->SetText("");
    return;
  }
  const int minutes = static_cast<int>(std::floor(secondsLeft / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(secondsLeft, 60.0f)));
  _energyCountDwon->SetText(fmt::format("{:02}:{:02}", minutes, seconds));
}

void StartPanel::OnStaminaUse(float energy) {
  // The marker flies even with unlimited energy; only the number below is skipped then.
  ShowStaminaAnimate();
  CheckInfiniteEnergyStatus();
  if (_isInfiniteEnergy) return;
  if (_energyText) _energyText->SetText(fmt::format("{}", energy));
}

void StartPanel::OnUpdteTime(float energy) {
  if (_isInfiniteEnergy) return;
  if (_energyText) _energyText->SetText(fmt::format("{}", energy));
  if (EnergyManager* m = EnergyManager::Instance()) UpdateCountdownDisplay(m->GetRemainingSeconds());
}

void StartPanel::OnStaminaRecovered(float energy) {
  // The flag is refreshed first, because the handler called next returns early on it.
  CheckInfiniteEnergyStatus();
  OnUpdteTime(energy);
}

// Opens the same recovery pop-up as the add button, unless energy is unlimited. The amount passed
// with the event is not used.
void StartPanel::OnStaminaDepleted(float) {
  if (_isInfiniteEnergy) return;
  OnAddActiveBtnClick();
}

void StartPanel::ShowStaminaAnimate() {
  if (!_staminaConsumeAnimateRoot || _markerMoving) return;
  // The marker moves on its own routine; one in flight is not restarted.
  if (!gameObject().activeInHierarchy()) return;
  // Set before the routine starts, so a second use event in the meantime is ignored by the test
  // above.
  _markerMoving = true;
  StartRoutine(MoveMarker());
}

engine::Routine StartPanel::MoveMarker() {
  engine::RectTransform* marker = _staminaConsumeAnimateRoot.Get();
  marker->gameObject().SetActive(true);
  const engine::Vector2 from = _markerHome;
  float t = 0.0f;
  while (t < 0.5f && _staminaConsumeAnimateRoot) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    const float k = std::min(t / 0.5f, 1.0f);
    if (_staminaConsumeAnimateRoot)
      _staminaConsumeAnimateRoot->SetAnchoredPosition(from + engine::Vector2{0.0f, -200.0f * k});
  }
  if (_staminaConsumeAnimateRoot) {
    _staminaConsumeAnimateRoot->gameObject().SetActive(false);
    _staminaConsumeAnimateRoot->SetAnchoredPosition(from);
  }
  _markerMoving = false;
}

// Starts the newest playable level if there is enough energy, otherwise offers to recover some.
// Energy is only checked here, not spent: the level panel takes the cost when it is shown.
void StartPanel::OnStartBtnClick() {
  EnergyManager* energy = EnergyManager::Instance();
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!energy || !gm || !ui) return;
  CheckInfiniteEnergyStatus();
  if (_isInfiniteEnergy || energy->isEnergyEnough(kPlayCost)) {
    StoreManager* store = StoreManager::Instance();
    // Makes sure that level 1 is open before the newest level is read.
    if (store && !store->GetLevelUnlockStatue(1)) store->UnlockLevel(1);
    const int newest = store ? store->GetNewestLevelIndex() : 0;
    // Picks the level after the newest index, limited to the number of maps. With 10 maps, index 4
    // gives 5 and index 10 stays at 10. An empty map list counts as one. The id must be set before
    // the level panel is shown, since showing it starts the current level.
    gm->SetMapId(std::min(newest + 1, std::max(gm->AllMapNum(), 1)));
    engine::Ref<StartPanel> self(this);
    // The scene behind is switched off only in the completion callback, so it stays in view while
    // the level panel loads.
    ui->ShowUIWait(
        "LevelPanel",
        [self](UIBase*) {
          engine::Log::Info("Load LevelPanel completed");
          if (!self) return;
          self->SetMapActive(false);
          self->OnHide();
        },
        UILayer::Normal);
    return;
  }
  engine::Ref<StartPanel> self(this);
  // The pop-up is given a callback that tries the start again, so the player need not press the
  // button a second time.
  ui->ShowUIAsync("ActiveRecover", UILayer::PopUp, {}, [self] {
    if (self) self->AddStaminaCallBack();
  });
  engine::Log::Info("energy is not enough");
}

// Goes through the full start check again, so energy that is still too low opens the pop-up once
// more. If the panel was hidden in the meantime, no level is started.
void StartPanel::AddStaminaCallBack() {
  if (gameObject().activeInHierarchy()) {
    OnStartBtnClick();
  } else {
    engine::Log::Info("StartPanel already closed: the level is not started");
  }
}

void StartPanel::OnAddActiveBtnClick() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("ActiveRecover", UILayer::PopUp);
}

void StartPanel::OnSettingBtnClick() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("SettingPanel", UILayer::PopUp);
}

void StartPanel::OnActiveFillBtnClick() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("ActivePanel", UILayer::PopUp);
}

void StartPanel::OnLevelBtnClick() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Pop-ups are closed first, so none is left lying over the directory.
  ui->CloseAllPopup();
  ui->ShowUIAsync("LevelDicPanel", UILayer::Normal);
  HideForDirectory();
}

void StartPanel::HideForDirectory() {
  SetMapActive(false);
  // Falls back to the fixed name when the panel has no registered one.
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(UIName().empty() ? "StartPanel" : UIName());
}

void StartPanel::ShowSideBar() {
  if (AdManager* ad = AdManager::Instance()) ad->ShowSideWidget(sideBarRoot.Get());
}

// The event subscriptions hold a plain pointer to this panel, so they must be removed before it is
// gone. The list has to match the one in OnCreate, and it is skipped when nothing was subscribed
// or the application is quitting.
void StartPanel::OnDestroy() {
  if (_countdownRunning) StopRoutine(_countdown);
  _countdownRunning = false;
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Unsubscribe(CustomEventType::UseStamina, this, &StartPanel::OnStaminaUse);
    ec->Unsubscribe(CustomEventType::UpdateEnergy, this, &StartPanel::OnUpdteTime);
    ec->Unsubscribe(CustomEventType::OnStaminaRecovered, this, &StartPanel::OnStaminaRecovered);
    ec->Unsubscribe(CustomEventType::OnStaminaDepleted, this, &StartPanel::OnStaminaDepleted);
  }
}
