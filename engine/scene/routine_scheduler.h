// Keeps the scene's running routines and resumes each in the phase its wait names.
// Owned by the Scene; the FrameLoop calls the Run* phases. Routines resume in the
// order they were started, so runs with a fixed seed repeat exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine up to its first wait; returns its handle (invalid when it
  /// already finished).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component* owner);
  void StopAll();

  /// After a physics step and its contact callbacks.
  void RunFixedStep();
  /// After Update: next-frame, time and predicate waits.
  void RunUpdate();
  /// After rendering.
  void RunEndOfFrame();

  size_t activeCount() const;
  int64_t fixedStepCount() const { return fixedSteps_; }
  void NoteFixedStep() { ++fixedSteps_; }

  /// Registers a child routine created by co_await inside a running routine.
  uint64_t Adopt(Routine::Handle child, Component* owner);

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    uint64_t id;
    bool finished = false;
  };
  void RunPhase(RoutineWait::Kind phase);
  bool Ready(const Entry& e, RoutineWait::Kind phase) const;
  void Finish(Entry& e);
  void Compact();
  Entry* FindEntry(uint64_t id);

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int64_t fixedSteps_ = 0;
  int running_ = 0;  // nesting of RunPhase, compaction waits for 0
};

}  // namespace engine
