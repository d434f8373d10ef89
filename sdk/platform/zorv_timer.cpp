/*
 * Keeps one static list of timers that a scene component advances once a frame. SetInterval
 * appends to the list and creates the driving component if none is recorded; SetTimeout and
 * CallerLate are built on it.
 */
#include "sdk/platform/zorv_timer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

int ZorvTimer::SetInterval(float interval, std::function<void()> func, int times) {
  auto t = std::make_shared<TimerComponent>();
  t->tm = 0.0f;
  t->life = interval;
  t->count = times;
  t->func = std::move(func);
  _tagCount += 1;
  t->tag = _tagCount;
  _components.push_back(std::move(t));
  if (!_inited) {
    if (engine::Scene* scene = engine::Scene::Active()) {
      engine::GameObject* node = scene->CreateGameObject("TimerNode");
      node->AddComponent<ZorvTimer>();
      _inited = true;
    } else {
      engine::Log::Error("[ZorvCommon]:ZorvTimer: no active scene; timers wait until one drives them");
    }
  }
  return _tagCount;
}

int ZorvTimer::SetTimeout(float delay, std::function<void()> func) { return SetInterval(delay, std::move(func), 1); }

void ZorvTimer::CallerLate(float delay, const void* key, std::function<void()> func) {
  // The key stays listed until the timer fires or is cleared, so a repeated call within the delay
  // is dropped and the first function stands.
  if (std::find(lateChannel.begin(), lateChannel.end(), key) != lateChannel.end()) return;
  lateChannel.push_back(key);
  const int tag = SetTimeout(delay, std::move(func));
  if (TimerComponent* t = GetTimer(tag)) t->lateKey = key;
}

TimerComponent* ZorvTimer::GetTimer(int tag) {
  for (auto& t : _components)
    if (t->tag == tag) return t.get();
  return nullptr;
}

void ZorvTimer::ClearTimer(int tag) {
  auto it = std::find_if(_components.begin(), _components.end(), [tag](const auto& t) { return t->tag == tag; });
  if (it == _components.end()) return;
  if ((*it)->lateKey) std::erase(lateChannel, (*it)->lateKey);
  _components.erase(it);
}

void ZorvTimer::ClearTimers() {
  _components.clear();
  lateChannel.clear();
}

void ZorvTimer::ResetState() {
  ClearTimers();
  _tagCount = 1000;
  _inited = false;
}

void ZorvTimer::Start() { scene().DontDestroyOnLoad(&gameObject()); }

void ZorvTimer::Update() {
  if (paused_) return;
  const float dt = engine::Time::deltaTime();
  // Index loop: functions may add timers (reached in this pass) or clear them.
  for (size_t i = 0; i < _components.size(); ++i) {
    // This shared copy keeps the timer and its running function alive if the function clears the
    // timer.
    std::shared_ptr<TimerComponent> t = _components[i];
    t->tm += dt;
    if (t->tm < t->life) continue;
    // With life 1.0, a tm of 0.9 plus a dt of 0.2 fires and carries 0.1 over.
    t->tm -= t->life;
    if (t->count == 1) {
      _components.erase(_components.begin() + static_cast<std::ptrdiff_t>(i));
      // The next timer has moved into this slot; at i = 0 the index wraps and ++i brings it back
      // to 0.
      --i;
      // Released before the function runs, so the function can queue the same key again.
      if (t->lateKey) std::erase(lateChannel, t->lateKey);
    }
    // Starting at 3, the timer fires at counts 3, 2 and 1; starting at 0, it goes negative and
    // keeps repeating.
    t->count -= 1;
    if (t->func) t->func();
  }
}

void ZorvTimer::OnApplicationPause(bool paused) {
  if (!isBackground) paused_ = paused;
}

// The list survives, and the next SetInterval creates a driver that picks it up.
void ZorvTimer::OnDestroy() { _inited = false; }
