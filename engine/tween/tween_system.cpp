/*
 * Holds the top-level cores and steps them once per frame, and runs bulk kills, pauses and queries
 * over them. While Step walks tweens_, stepping_ sends new cores to pending_, which is merged
 * after the walk, so the other methods look through both lists. Killed or sequenced cores are
 * passed over until Sweep erases them, which happens only outside the walk.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace engine {

TweenSystem& TweenSystem::Of(Scene& scene) {
  if (auto* s = scene.GetSystem<TweenSystem>()) return *s;
  return *scene.AddSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::OnLateFrame() { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenSystem::Add(std::shared_ptr<TweenCore> core) {
  if (!core) return;
  (stepping_ ? pending_ : tweens_).push_back(std::move(core));
}

void TweenSystem::Step(float scaledDelta, float unscaledDelta) {
  stepping_ = true;
  // Index loop: callbacks may kill tweens (marked, swept below) or add new ones
  // (queued in pending_), but never reorder this vector.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenCore> core = tweens_[i];
    // A core can join a sequence after it was added here; the sequence then moves it, and
    // advancing it here too would move it twice.
    if (core->sequenced_ || core->killed()) continue;
    core->Advance(core->unscaled_ ? unscaledDelta : scaledDelta);
  }
  stepping_ = false;
  Sweep();
  for (auto& core : pending_) tweens_.push_back(std::move(core));
  pending_.clear();
}

void TweenSystem::Sweep() {
  std::erase_if(tweens_, [](const auto& c) { return c->killed() || c->sequenced_; });
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int count = 0;
  auto killIn = [&](std::vector<std::shared_ptr<TweenCore>>& list) {
    // Copy: a kill callback may create tweens.
    std::vector<std::shared_ptr<TweenCore>> snapshot = list;
    for (auto& c : snapshot) {
      // An earlier kill callback may already have killed a later entry of the snapshot; checking
      // again keeps it out of the count.
      if (!c->killed() && !c->sequenced_ && c->MatchesTarget(target)) {
        c->Kill(complete);
        ++count;
      }
    }
  };
  killIn(tweens_);
  killIn(pending_);
  // Erasing during a step would shift the entries under Step's index, so killed cores wait for the
  // sweep at its end.
  if (!stepping_) Sweep();
  return count;
}

int TweenSystem::KillAll(bool complete) {
  int count = 0;
  // Both lists are copied before the first kill, so this loop does not reach tweens created by the
  // kill callbacks.
  std::vector<std::shared_ptr<TweenCore>> snapshot = tweens_;
  snapshot.insert(snapshot.end(), pending_.begin(), pending_.end());
  for (auto& c : snapshot) {
    if (!c->killed() && !c->sequenced_) {
      c->Kill(complete);
      ++count;
    }
  }
  if (!stepping_) Sweep();
  return count;
}

int TweenSystem::Pause(const Object* target) {
  int count = 0;
  for (auto* list : {&tweens_, &pending_}) {
    for (auto& c : *list) {
      if (!c->killed() && !c->sequenced_ && c->MatchesTarget(target)) {
        c->playing_ = false;
        ++count;
      }
    }
  }
  return count;
}

int TweenSystem::Play(const Object* target) {
  int count = 0;
  for (auto* list : {&tweens_, &pending_}) {
    for (auto& c : *list) {
      if (!c->killed() && !c->sequenced_ && c->MatchesTarget(target)) {
        c->playing_ = true;
        ++count;
      }
    }
  }
  return count;
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (const auto* list : {&tweens_, &pending_}) {
    for (const auto& c : *list) {
      // A completed core with autoKill_ off can stay listed but no longer counts, while a paused
      // one still does.
      if (!c->killed() && !c->sequenced_ && !c->complete() && c->MatchesTarget(target) && c->TargetAlive()) return true;
    }
  }
  return false;
}

size_t TweenSystem::activeCount() const {
  size_t n = 0;
  for (const auto* list : {&tweens_, &pending_}) {
    for (const auto& c : *list) n += (!c->killed() && !c->sequenced_) ? 1 : 0;
  }
  return n;
}

}  // namespace engine
