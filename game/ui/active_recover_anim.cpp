/*
 * Sends pooled icons flying to a target and reports when the last one has landed. Icons go from
 * the idle list through Take and Launch into the active list, and their completion callback brings
 * them back through Return. An empty active list marks the end of the batch: the stored
 * continuation runs, OnStaminaRecovered is raised and the panel is closed. A batch comes either
 * from enabling the panel, spread over time, or from GenerateStamina, all at once.
 */
#include "game/ui/active_recover_anim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/energy/energy_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/ui_manager.h"
#include "game/ui/stamina_obj.h"

void ActiveRecoverAnim::OnCreate() {
  UIBase::OnCreate();
  EnsurePool();
}

void ActiveRecoverAnim::EnsurePool() {
  if (_isinitialized) return;
  _isinitialized = true;
  if (!staminaParent)
    if (engine::Transform* t = transform().Find("Icons")) staminaParent = engine::Ref<engine::Transform>(t);
  if (!staminaTarget)
    if (engine::Transform* t = transform().Find("Target"))
      staminaTarget = engine::Ref<engine::RectTransform>(t->gameObject().GetComponent<engine::RectTransform>());
  for (size_t i = 0; i < kPoolCapacity; ++i)
    if (StaminaObj* icon = Take()) Return(icon);
}

StaminaObj* ActiveRecoverAnim::Take() {
  // References whose icon no longer exists are dropped here until a live one turns up; only then
  // is a new icon instantiated.
  while (!_idle.empty()) {
    engine::Ref<StaminaObj> icon = _idle.back();
    _idle.pop_back();
    if (icon) {
      icon->gameObject().SetActive(true);
      return icon.Get();
    }
  }
  engine::GameObject* go = staminaPrefab.Instantiate(scene(), staminaParent ? staminaParent.Get() : &transform());
  if (!go) return nullptr;  // logged by the template layer
  auto* icon = go->GetComponent<StaminaObj>();
  if (!icon) {
    engine::Log::Error("ActiveRecoverAnim: the icon template '{}' has no StaminaObj", staminaPrefab.address());
    scene().Destroy(go);
    return nullptr;
  }
  ++_created;
  engine::Ref<ActiveRecoverAnim> self(this);
  // Wired once at creation; an icon keeps this callback through all its later trips through the
  // pool.
  icon->onAnimationComplete = [self](StaminaObj* done) {
    if (self) self->OnStaminaAnimComplete(done);
  };
  return icon;
}

void ActiveRecoverAnim::Return(StaminaObj* icon) {
  if (!icon) return;
  // With kPoolMax icons already idle the extra one is destroyed, which bounds what a large burst
  // leaves behind.
  if (_idle.size() >= kPoolMax) {
    scene().Destroy(&icon->gameObject());
    return;
  }
  icon->gameObject().SetActive(false);
  _idle.emplace_back(icon);
}

void ActiveRecoverAnim::OnInitAction(std::function<void()> action) {
  if (action) callBackAction = std::move(action);
}

void ActiveRecoverAnim::OnEnable() {
  EnsurePool();
  StartRoutine(GenerateStaminaObject(staminaNum / 2));
}

// Icons cut off in flight go back to the pool without counting as arrived, so the continuation
// stays stored and no recovery event is raised.
void ActiveRecoverAnim::OnDisable() {
  for (auto& icon : activeStaminaList) {
    if (!icon) continue;
    icon->StopAnimation();
    Return(icon.Get());
  }
  activeStaminaList.clear();
}

// Angle and distance are both drawn uniformly, so icons gather more densely near the centre than
// at the rim of spawnRadius. The start delay grows with the index: at 0.001 s per icon, index 9
// waits 0.009 s.
void ActiveRecoverAnim::Launch(StaminaObj* icon, int index) {
  std::uniform_real_distribution<float> angle(0.0f, 2.0f * std::numbers::pi_v<float>);
  std::uniform_real_distribution<float> distance(0.0f, spawnRadius);
  const float a = angle(_random);
  const float d = distance(_random);
  if (icon->rectTransform) icon->rectTransform->SetAnchoredPosition({std::cos(a) * d, std::sin(a) * d});
  icon->StartAnimation(staminaTarget.Get(), delayBetweenIcons * static_cast<float>(index), fadeInDuration, moveDuration,
                       fadeOutDuration);
  activeStaminaList.emplace_back(icon);
}

engine::Routine ActiveRecoverAnim::GenerateStaminaObject(int n) {
  for (int i = 0; i < n; ++i) {
    if (StaminaObj* icon = Take()) Launch(icon, i);
    co_await engine::WaitForSeconds(0.01f);
  }
  // For ten icons with the default timings this waits 0.001 * 10 + 0.5 = 0.51 s before the counter
  // is told to start.
  co_await engine::WaitForSeconds(delayBetweenIcons * static_cast<float>(n) + fadeInDuration);
  if (EventCenter* ec = EventCenter::Instance()) ec->TriggerEvent(CustomEventType::StartStaminaAnim, 0.0f);
}

void ActiveRecoverAnim::GenerateStamina(int num) {
  EnsurePool();
  for (int i = 0; i < num; ++i)
    if (StaminaObj* icon = Take()) Launch(icon, i);
  if (EventCenter* ec = EventCenter::Instance())
    ec->TriggerEvent(CustomEventType::StartStaminaAnim, static_cast<float>(num));
}

// Rounds up to whole icons and keeps the result in 1..20: 20 energy at 3 per icon gives (20 + 2) /
// 3 = 7, and an amount of 0 still shows one icon. A staminaPerIcon below 1 counts as 1, which also
// avoids dividing by zero.
void ActiveRecoverAnim::ShowStaminaRecovery(int staminaAmount, int staminaPerIcon) {
  const int per = std::max(staminaPerIcon, 1);
  const int icons = std::clamp((staminaAmount + per - 1) / per, 1, 20);
  GenerateStamina(icons);
}

void ActiveRecoverAnim::OnStaminaAnimComplete(StaminaObj* icon) {
  auto it = std::find_if(activeStaminaList.begin(), activeStaminaList.end(),
                         [icon](const engine::Ref<StaminaObj>& r) { return r.Get() == icon; });
  // An icon that is not in flight is ignored, so a repeated completion cannot put it into the pool
  // twice.
  if (it == activeStaminaList.end()) return;
  activeStaminaList.erase(it);
  Return(icon);
  if (!activeStaminaList.empty()) return;
  if (callBackAction) {
    // Moved out and cleared before the call, so a continuation that stores a new one does not have
    // it wiped afterwards.
    std::function<void()> action = std::move(callBackAction);
    callBackAction = nullptr;
    action();
  }
  if (EventCenter* ec = EventCenter::Instance()) {
    EnergyManager* energy = EnergyManager::Instance();
    ec->TriggerEvent(CustomEventType::OnStaminaRecovered,
                     energy ? static_cast<float>(energy->GetCurrentStamina()) : 0.0f);
  }
  if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(UIName().empty() ? "ActiveRecoverAnim" : UIName());
}
