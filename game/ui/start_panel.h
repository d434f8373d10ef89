// StartPanel ("StartPanel"): the home screen: the energy count with the time to the
// next unit, Play (the first level not yet cleared in an unbroken run, at most the
// last; the energy recovery pop-up when the play cost is missing), the level
// directory, settings, the two energy pop-ups, the first-start privacy notice and the
// places of the maker's privacy widget and sidebar. While the ad tier is 3 the count
// shows "∞", no countdown runs and Play needs no energy.
#pragma once

#include <functional>
#include <string>

#include "engine/math/vector2.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class ButtonBreathMove;

class StartPanel : public UIBase {
 public:
  static constexpr const char* MAIN_SCENE_NAME = "mapMainScene";
  static constexpr int kPlayCost = 5;
  // The design's half extents in world units (1080 x 1920 at 100 pixels a unit).
  static constexpr float kDesignHalfWidth = 5.4f, kDesignHalfHeight = 9.6f;

  engine::Ref<engine::Transform> sideBarRoot, privacyWidgetRoot;

  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;
  void OnInitAction(std::function<void()> action) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  void OnStartBtnClick();
  void OnSettingBtnClick();
  void OnAddActiveBtnClick();
  void OnActiveFillBtnClick();
  void OnLevelBtnClick();
  void AddStaminaCallBack();
  void ShowSideBar();

  // Energy events; each payload is the current energy count.
  void OnStaminaUse(float energy);
  void OnUpdteTime(float energy);
  void OnStaminaRecovered(float energy);
  void OnStaminaDepleted(float energy);

  void CheckInfiniteEnergyStatus();
  void UpdateCountdownDisplay(float secondsLeft);

  engine::Text* energyText() const { return _energyText.Get(); }
  engine::Text* countdownText() const { return _energyCountDwon.Get(); }
  bool isInfiniteEnergy() const { return _isInfiniteEnergy; }
  bool countdownRunning() const { return _countdownRunning; }
  engine::GameObject* mapObject() const { return MapGO.Get(); }
  engine::GameObject* playerObject() const { return playerGO.Get(); }
  ButtonBreathMove* breath() const { return mainButtonBreathAnim.Get(); }

 private:
  void UpdateEnergyDisplay();
  void ShowStaminaAnimate();
  void ShowAnimation();
  void FindWidgetRoots();
  engine::Routine LoadMainScene();
  void StartStory();
  void FitCameraToDesign();
  void SetMapActive(bool active);
  void HideForDirectory();
  engine::Routine Countdown();
  engine::Routine MoveMarker();

  engine::Ref<engine::Button> _addActiveBtn, _settingBtn, _activeFillBtn, _levelBtn, _startBtn;
  engine::Ref<engine::Text> _energyText, _energyCountDwon;
  bool _isInfiniteEnergy = false;
  engine::Ref<engine::RectTransform> _staminaConsumeAnimateRoot;
  engine::Ref<ButtonBreathMove> mainButtonBreathAnim;
  engine::Ref<engine::GameObject> playerGO, MapGO;
  bool _mapLoading = false;

  engine::RoutineHandle _countdown{};
  bool _countdownRunning = false;
  bool _markerMoving = false;
  engine::Vector2 _markerHome{};
  bool _subscribed = false;
};
