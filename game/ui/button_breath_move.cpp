/*
 * Runs a scale pulse on a button as a routine. InitDates records the resting scale, StartBreathing
 * replaces any running pulse, and Pulse chains ScaleTo calls with pauses between them. Every way
 * of ending it short of destruction puts the resting scale back, and _running tells the other
 * methods whether a pulse owns the scale.
 */
#include "game/ui/button_breath_move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

void ButtonBreathMove::Start() {
  // A pulse already started by its owner (the start panel) is left running.
  if (_running) return;
  InitDates();
  StartBreathing(isRepetForever, repetTimes);
}

void ButtonBreathMove::InitDates() {
  if (!breathButton) breathButton = engine::Ref<engine::GameObject>(&gameObject());
  // During a pulse the current scale is a passing value, so normalSize is re-read only while
  // nothing is running.
  if (!_initialised || !_running) normalSize = breathButton->transform().localScale();
  _initialised = true;
}

void ButtonBreathMove::StartBreathing(bool _isForever, int _repetTimes) {
  if (!_initialised) InitDates();
  if (_running) StopBreathing();
  // Pulse tests these two values at the start of each cycle, so they have to be set before the
  // routine starts.
  SetData(_isForever, _repetTimes);
  _running = true;
  mainRoutine = StartRoutine(Pulse());
}

void ButtonBreathMove::StopBreathing() {
  if (mainRoutine.valid()) StopRoutine(mainRoutine);
  mainRoutine = {};
  _running = false;
  if (_initialised) Apply(normalSize);
}

// Deactivation ends the pulse's routine: the button is left at its normal size.
void ButtonBreathMove::OnDisable() {
  if (!_running) return;
  _running = false;
  mainRoutine = {};
  Apply(normalSize);
}

void ButtonBreathMove::OnDestroy() { _running = false; }

void ButtonBreathMove::Apply(engine::Vector3 scale) {
  if (breathButton) breathButton->transform().SetLocalScale(scale);
}

// Starts from whatever scale the object has now, so the shrink follows on from the grow without a
// jump. Halfway through, k is sin(pi / 4), about 0.71. A duration of 0 skips the loop, and with it
// the division, and goes straight to the target.
engine::Routine ButtonBreathMove::ScaleTo(engine::Vector3 target) {
  const engine::Vector3 from = breathButton ? breathButton->transform().localScale() : normalSize;
  float t = 0.0f;
  while (t < duration) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    // Out-sine ease.
    const float k = std::sin(std::clamp(t / duration, 0.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f);
    Apply(from + (target - from) * k);
  }
  Apply(target);
}

// With the default timings one cycle lasts 0.5 + 0.1 + 0.5 + 0.3 = 1.4 s. A repeat count of 0
// without isRepetForever runs no cycle at all.
engine::Routine ButtonBreathMove::Pulse() {
  Apply(normalSize);
  int count = 0;
  while (isRepetForever || count < repetTimes) {
    ++count;
    co_await ScaleTo(maxSize);
    co_await engine::WaitForSeconds(timeTransform);
    co_await ScaleTo(minSize);
    co_await engine::WaitForSeconds(timeInterval);
  }
  Apply(normalSize);
  _running = false;
  mainRoutine = {};
}
