/*
 * Implements the awaiting side of routines. A simple wait is a record stored in the promise, which
 * the scheduler tests in its phases before resuming. An awaited child instead runs at once, and is
 * handed to the scheduler only if it suspends.
 */
#include "engine/scene/routine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/routine_scheduler.h"

namespace engine {

// The error ends here: the routine goes on to its final suspend and counts as done, so a waiting
// parent resumes as usual.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error("Unhandled error in a routine: {}", e.what());
  } catch (...) {
    Log::Error("Unhandled error in a routine");
  }
}

bool RoutineChildAwaiter::await_ready() { return !child.valid(); }

bool RoutineChildAwaiter::await_suspend(Routine::Handle parent) {
  Routine::Handle h = child.Release();
  Routine::promise_type& p = h.promise();
  p.scheduler = parent.promise().scheduler;
  p.owner = parent.promise().owner;
  // No continuation is set yet, so a child that finishes here returns control to this call instead
  // of resuming the parent itself.
  h.resume();
  if (p.done) {
    h.destroy();
    return false;  // finished without waiting: the parent goes straight on
  }
  if (!p.scheduler) {
    // Not run by a scheduler (a bare test harness): nothing could resume the child.
    h.destroy();
    return false;
  }
  p.continuation = parent;
  parent.promise().wait = RoutineWait{};
  // No phase matches Child, so the parent resumes only through the child's continuation. The
  // childId lets stopping the parent stop the child too.
  parent.promise().wait.kind = RoutineWait::Kind::Child;
  parent.promise().childId = p.scheduler->Adopt(h, p.owner);
  return true;
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  if (wait.kind == RoutineWait::Kind::FixedStep && h.promise().scheduler)
    wait.afterFixedStep = h.promise().scheduler->fixedStepCount() + 1;
  h.promise().wait = std::move(wait);
}
}  // namespace detail

namespace {
detail::WaitAwaiter Make(RoutineWait::Kind kind, double until = 0.0) {
  RoutineWait w;
  w.kind = kind;
  w.until = until;
  // Even a wait of zero seconds lasts until the next frame. Deadlines count from the creation of
  // the awaitable, not from its co_await.
  w.notBeforeFrame = Time::frameCount() + 1;
  return detail::WaitAwaiter{std::move(w)};
}
}  // namespace

detail::WaitAwaiter WaitForSeconds(float seconds) {
  return Make(RoutineWait::Kind::ScaledSeconds, Time::time() + seconds);
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return Make(RoutineWait::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}

detail::WaitAwaiter NextFrame() { return Make(RoutineWait::Kind::NextFrame); }

detail::WaitAwaiter WaitForFixedUpdate() { return Make(RoutineWait::Kind::FixedStep); }

detail::WaitAwaiter WaitForEndOfFrame() {
  detail::WaitAwaiter a = Make(RoutineWait::Kind::EndOfFrame);
  // Overrides the next-frame minimum: a wait made in frame 10 may end in frame 10, not 11.
  a.wait.notBeforeFrame = Time::frameCount();
  return a;
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  detail::WaitAwaiter a = Make(RoutineWait::Kind::Predicate);
  a.wait.predicate = std::move(predicate);
  return a;
}

detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return WaitUntil([p = std::move(predicate)] { return !p(); });
}

}  // namespace engine
