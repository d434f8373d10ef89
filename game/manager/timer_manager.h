// TimerManager: a small per-frame timer service in scaled time, so timers stand still
// while the game is paused (time scale 0). The game uses it for the one-second delay
// between winning a level and the victory panel.
//
// A timer made by CreateTimer starts counting at the manager's next frame update (also
// one made inside another timer's callback). Each update adds the frame's scaled time
// step; when the period is reached the callback runs once, the elapsed time restarts
// at 0 (the excess is dropped) and, for a counted timer, one firing is used up: the
// last one removes the timer. A timer fires at most once per frame. Callbacks may
// create and remove timers, their own included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/manager/singleton.h"

class TimerManager : public Singleton<TimerManager> {
 public:
  struct Timer {
    float duration = 0.0f;           // seconds of scaled time per period
    std::function<void()> callback;  // may be empty
    int32_t loopCount = 1;           // firings left; 0 or less: without end
    float elapsedTime = 0.0f;        // scaled seconds into the current period
    bool isPaused = false;           // a paused timer keeps its elapsed time
  };
  /// The caller keeps the timer as its handle.
  using TimerHandle = std::shared_ptr<Timer>;

  /// Logs "TimerManager initialized".
  void Init() override;

  TimerHandle CreateTimer(float duration, std::function<void()> callback, int32_t loopCount = 1);
  /// Removes the timer wherever it is; one that is in neither list is ignored.
  void RemoveTimer(const TimerHandle& timer);
  void PauseTimer(const TimerHandle& timer);
  void ResumeTimer(const TimerHandle& timer);

  /// Whether the timer is still running or waiting to start.
  bool Contains(const TimerHandle& timer) const;
  size_t TimerCount() const { return _timers.size() + _timersToAdd.size(); }

  void Update() override;

 private:
  std::vector<TimerHandle> _timers;
  std::vector<TimerHandle> _timersToAdd;
};
