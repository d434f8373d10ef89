#include "engine/scene/routine_scheduler.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/component.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  Routine::Handle h = routine.Release();
  uint64_t id = Adopt(h, owner);
  ++running_;
  h.resume();
  --running_;
  bool done = h.promise().done;
  Compact();
  return done ? RoutineHandle{} : RoutineHandle{id};
}

uint64_t RoutineScheduler::Adopt(Routine::Handle child, Component* owner) {
  uint64_t id = nextId_++;
  child.promise().scheduler = this;
  child.promise().owner = owner;
  child.promise().id = id;
  entries_.push_back(Entry{child, owner, id});
  if (owner) ++owner->routineCount_;
  return id;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
  for (Entry& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

void RoutineScheduler::Finish(Entry& e) {
  if (e.finished) return;
  e.finished = true;
  if (e.owner) --e.owner->routineCount_;
  // A stopped parent takes the child it waits for along; the child must never
  // resume a parent whose frame is gone.
  if (e.handle && !e.handle.promise().done && e.handle.promise().childId != 0) {
    if (Entry* child = FindEntry(e.handle.promise().childId)) {
      child->handle.promise().continuation = {};
      Finish(*child);
    }
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* e = FindEntry(handle.id)) Finish(*e);
  Compact();
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner == owner && !entries_[i].finished) Finish(entries_[i]);
  }
  Compact();
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < entries_.size(); ++i) Finish(entries_[i]);
  Compact();
}

size_t RoutineScheduler::activeCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return !e.finished && !e.handle.promise().done; }));
}

bool RoutineScheduler::Ready(const Entry& e, RoutineWait::Kind phase) const {
  const RoutineWait& w = e.handle.promise().wait;
  if (w.kind != phase) {
    // Time and predicate waits are all checked in the update phase.
    if (phase != RoutineWait::Kind::NextFrame) return false;
    if (w.kind != RoutineWait::Kind::ScaledSeconds && w.kind != RoutineWait::Kind::RealSeconds &&
        w.kind != RoutineWait::Kind::Predicate)
      return false;
  }
  // Time waits allow 10 µs of float drift: frame deltas are floats summed into a
  // double clock, and a wait of exactly five frames must end on the fifth.
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame:
      return Time::frameCount() >= w.notBeforeFrame;
    case RoutineWait::Kind::ScaledSeconds:
      return Time::frameCount() >= w.notBeforeFrame && Time::time() + 1e-5 >= w.until;
    case RoutineWait::Kind::RealSeconds:
      return Time::frameCount() >= w.notBeforeFrame && Time::realtimeSinceStartup() + 1e-5 >= w.until;
    case RoutineWait::Kind::Predicate:
      return Time::frameCount() >= w.notBeforeFrame && w.predicate && w.predicate();
    case RoutineWait::Kind::FixedStep:
      return fixedSteps_ >= w.afterFixedStep;
    case RoutineWait::Kind::EndOfFrame:
      return Time::frameCount() >= w.notBeforeFrame;
    default:
      return false;
  }
}

void RoutineScheduler::RunPhase(RoutineWait::Kind phase) {
  ++running_;
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].finished || entries_[i].handle.promise().done) continue;
    if (!Ready(entries_[i], phase)) continue;
    Routine::Handle h = entries_[i].handle;
    h.promise().wait = RoutineWait{};
    h.resume();  // may start, stop or adopt routines: entries_ can grow here
  }
  --running_;
  Compact();
}

void RoutineScheduler::RunFixedStep() { RunPhase(RoutineWait::Kind::FixedStep); }
void RoutineScheduler::RunUpdate() { RunPhase(RoutineWait::Kind::NextFrame); }
void RoutineScheduler::RunEndOfFrame() { RunPhase(RoutineWait::Kind::EndOfFrame); }

void RoutineScheduler::Compact() {
  if (running_ > 0) return;  // a routine is executing: its frame must stay
  // Done routines are finished too (their owners' counts drop).
  for (Entry& e : entries_) {
    if (!e.finished && e.handle.promise().done) Finish(e);
  }
  std::vector<Routine::Handle> dead;
  std::erase_if(entries_, [&](Entry& e) {
    if (!e.finished) return false;
    dead.push_back(e.handle);
    return true;
  });
  for (Routine::Handle h : dead) h.destroy();
}

}  // namespace engine
