// The layer's own frame-driven timers (one-shot and repeating) on scaled game time,
// independent of the game's timer service: banner and icon refresh, the timed
// interstitial, the ad-event queue, short widget delays. The first timer of a run
// creates the persistent object "TimerNode" that drives them once a frame.
//
// A timer fires at most once a frame; the remainder of its period carries over. A
// one-shot timer is removed before its function runs; a repeating one stays listed
// while its function runs. Tags start at 1001 and are never reused within a run.
// While the application is paused (and isBackground is false) nothing counts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"

struct TimerComponent {
  int tag = 0;
  float tm = 0.0f;    // seconds accumulated since the last firing
  float life = 0.0f;  // seconds between firings
  int count = 0;      // remaining firings; 1 = last; 0 or below = until cleared
  std::function<void()> func;
  const void* lateKey = nullptr;  // identity of a CallerLate function
};

class ZorvTimer : public engine::Component {
 public:
  bool isBackground = false;

  static int SetInterval(float interval, std::function<void()> func, int times);
  static int SetTimeout(float delay, std::function<void()> func);
  /// SetTimeout unless the function identified by key is already waiting through
  /// CallerLate (the key stands for the function's identity, e.g. its owner).
  static void CallerLate(float delay, const void* key, std::function<void()> func);
  static TimerComponent* GetTimer(int tag);
  /// Removes the timer; an unknown tag does nothing.
  static void ClearTimer(int tag);
  /// Removes every timer and releases the functions waiting through CallerLate.
  static void ClearTimers();
  static size_t Count() { return _components.size(); }
  /// Forgets every timer and the tag counter (tests, a fresh run).
  static void ResetState();

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  // Never destroyed: agents clear their timers from their own destructors, which may
  // run during the process's static destruction.
  static inline std::vector<std::shared_ptr<TimerComponent>>& _components =
      *new std::vector<std::shared_ptr<TimerComponent>>();
  static inline int _tagCount = 1000;
  static inline std::vector<const void*>& lateChannel = *new std::vector<const void*>();
  static inline bool _inited = false;
  bool paused_ = false;
};
