/*
 * Runs two coroutines side by side from creation: one adds up frame time to fill the bar and then
 * ends the panel, the other fades the dots in and out. They share no state, so the dots don't hold
 * up the bar. Each widget is tested before it is written, so a missing bar changes the picture and
 * not the timing.
 */
#include "game/ui/load_panel.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_image.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

namespace {
void SetAlpha(engine::GameObject* dot, float alpha) {
  if (!dot) return;
  if (auto* image = dot->GetComponent<engine::RawImage>()) image->SetFadeAlpha(alpha);
}
}  // namespace

void LoadPanel::OnCreate() {
  UIBase::OnCreate();
  _progressImage = ui_find::Get<engine::UIImage>(transform(), "Progress/Fill");
  if (_progressImage) _progressImage->SetFillAmount(0.0f);
  StartRoutine(Progress());
  for (auto& dot : moveSpots) SetAlpha(dot.Get(), 0.0f);
  StartRoutine(Dots());
}

float LoadPanel::progress() const { return _progressImage ? _progressImage->fillAmount() : 0.0f; }

engine::Routine LoadPanel::Progress() {
  float t = 0.0f;
  if (OnStart) OnStart();
  // With 3 seconds in total, t = 1.5 fills half the bar. A total of zero skips the loop, so
  // nothing is divided by it, and the bar goes straight to full below.
  while (t < totalSeconds) {
    if (_progressImage) _progressImage->SetFillAmount(t / totalSeconds);
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
  if (_progressImage) _progressImage->SetFillAmount(1.0f);
  engine::Log::Info("加载完成！");
  // Kept aside: the panel goes at the end of this frame, the continuation runs now.
  std::function<void()> finish = onFinish;
  if (UIManager* ui = UIManager::Instance()) ui->DestroyUI("LoadingPanel");
  if (finish) finish();
}

// The dots light up one after another and stay lit, then go out in the same order. The loop
// condition ends the routine when there are no dots.
engine::Routine LoadPanel::Dots() {
  do {
    for (auto& dot : moveSpots) {
      co_await Fade(dot, true);
      co_await engine::WaitForSeconds(stayDuration);
    }
    for (auto& dot : moveSpots) co_await Fade(dot, false);
    co_await engine::WaitForSeconds(stayDurationAfter);
  } while (loop && !moveSpots.empty());
}

engine::Routine LoadPanel::Fade(engine::Ref<engine::GameObject> dot, bool in) {
  float elapsed = 0.0f;
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::deltaTime();
    const float k = std::clamp(fadeDuration > 0.0f ? elapsed / fadeDuration : 1.0f, 0.0f, 1.0f);
    SetAlpha(dot.Get(), in ? k : 1.0f - k);
    co_await engine::NextFrame();
  }
  // Lands on the exact end value, also when fadeDuration is zero and the loop never ran.
  SetAlpha(dot.Get(), in ? 1.0f : 0.0f);
}
