/*
 * Runs callbacks after a span of scaled time. CreateTimer only queues a timer; Update moves the
 * queue into the running list, then advances and fires what is there. Handles are shared with the
 * callers, so pausing just sets a flag that Update reads.
 */
#include "game/manager/timer_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

void TimerManager::Init() { engine::Log::Info("TimerManager initialized"); }

TimerManager::TimerHandle TimerManager::CreateTimer(float duration, std::function<void()> callback, int32_t loopCount) {
  auto timer = std::make_shared<Timer>();
  timer->duration = duration;
  timer->callback = std::move(callback);
  timer->loopCount = loopCount;
  _timersToAdd.push_back(timer);
  return timer;
}

void TimerManager::RemoveTimer(const TimerHandle& timer) {
  if (!timer) return;
  std::erase(_timers, timer);
  // A timer created since the last update is still in the queue, so both lists are searched.
  std::erase(_timersToAdd, timer);
}

void TimerManager::PauseTimer(const TimerHandle& timer) {
  if (timer) timer->isPaused = true;
}

void TimerManager::ResumeTimer(const TimerHandle& timer) {
  if (timer) timer->isPaused = false;
}

bool TimerManager::Contains(const TimerHandle& timer) const {
  return std::find(_timers.begin(), _timers.end(), timer) != _timers.end() ||
         std::find(_timersToAdd.begin(), _timersToAdd.end(), timer) != _timersToAdd.end();
}

void TimerManager::Update() {
  if (!_timersToAdd.empty()) {
    _timers.insert(_timers.end(), _timersToAdd.begin(), _timersToAdd.end());
    _timersToAdd.clear();
  }
  const float step = engine::Time::deltaTime();
  // Callbacks may remove any timer, so walk a copy and skip the ones that left.
  const std::vector<TimerHandle> running = _timers;
  // Walks from the newest timer to the oldest. The copy shares ownership, so a timer removed by
  // its own callback stays valid until the pass ends.
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    const TimerHandle& timer = *it;
    if (timer->isPaused) continue;
    if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) continue;
    timer->elapsedTime += step;
    // With a duration of 0.5 and steps of 0.2, the timer fires on the third update, at 0.6.
    if (timer->duration > timer->elapsedTime) continue;
    if (timer->callback) timer->callback();
    timer->elapsedTime = 0.0f;
    if (timer->loopCount > 0) {
      --timer->loopCount;
      if (timer->loopCount == 0) std::erase(_timers, timer);
    }
  }
}
