// ActiveRecoverAnim ("ActiveRecoverAnim"): the energy gain animation: pooled icons
// appear around the centre, pause, fly together to the energy counter and fade; when
// the last one arrives the continuation runs, the counter refreshes and it hides.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/templates/template_ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class StaminaObj;

class ActiveRecoverAnim : public UIBase {
 public:
  static constexpr size_t kPoolCapacity = 10;
  static constexpr size_t kPoolMax = 100;

  engine::Ref<engine::Transform> staminaParent;
  engine::Ref<engine::RectTransform> staminaTarget;
  engine::TemplateRef staminaPrefab;
  float spawnRadius = 500.0f;
  float fadeInDuration = 0.5f;
  float moveDuration = 1.0f;
  float fadeOutDuration = 0.5f;
  float delayBetweenIcons = 0.001f;
  int32_t staminaNum = 20;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnInitAction(std::function<void()> action) override;

  void ShowStaminaRecovery(int staminaAmount, int staminaPerIcon);
  void GenerateStamina(int num);
  void OnStaminaAnimComplete(StaminaObj* icon);

  size_t activeCount() const { return activeStaminaList.size(); }
  size_t idleCount() const { return _idle.size(); }
  size_t createdCount() const { return _created; }

 private:
  void EnsurePool();
  StaminaObj* Take();
  void Return(StaminaObj* icon);
  void Launch(StaminaObj* icon, int index);
  engine::Routine GenerateStaminaObject(int n);

  std::vector<engine::Ref<StaminaObj>> _idle;
  std::vector<engine::Ref<StaminaObj>> activeStaminaList;
  size_t _created = 0;
  bool _isinitialized = false;
  std::function<void()> callBackAction;
  std::mt19937 _random{20240};
};
