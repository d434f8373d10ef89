// Routines: C++20 coroutines that a component runs across frames. A routine body
// returns Routine and co_awaits one of the waits below; the scene's RoutineScheduler
// resumes it in the right phase of a later frame or physics step.
//
// Lifetime. A routine belongs to the component that started it and stops (it is not
// resumed again; its frame is destroyed) when:
//   - its object is deactivated, itself or through a parent, or
//   - its component or object is destroyed, or
//   - StopRoutine / StopAllRoutines asks for it.
// Disabling only the component (SetEnabled(false)) does not stop its routines: a
// countdown started by a disabled panel script runs on. Reactivating an object does
// not restart the routines its deactivation stopped. A routine can be started while
// the object is active, its component enabled or not.
//
// Parameters. A coroutine keeps copies of parameters taken by value; a parameter
// taken by reference (or a pointer, or a lambda's captures: the lambda object itself
// is gone once it has returned the Routine) refers to the caller's object, which is
// usually gone after the routine's first wait. Take values, or `this` of the owning
// component (the routine cannot outlive it), or a Ref<T> checked after each wait:
//
//   Routine Fill(std::string label);          // safe: the routine owns its copy
//   Routine Fill(const std::string& label);   // dangles after the first co_await
//   StartRoutine([&]() -> Routine { ... }());              // captures dangle likewise;
//   StartRoutine([](Panel* p) -> Routine { ... }(this));   // pass them as parameters
//
// GCC 12 destroys a capturing lambda written inside a co_await expression twice, so a
// captured shared_ptr is released early. Name the awaitable first, then await it:
//
//   auto done = WaitUntil([request] { return request->finished(); });
//   co_await done;                       // not co_await WaitUntil([request] { ... });
//
//   Routine Blink() {
//     co_await WaitForSeconds(0.5f);   // scaled time: stands still while paused
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready_; });
//     co_await OtherRoutine();         // runs the child to its end, then resumes here
//   }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;
class Component;

/// What a suspended routine waits for; the scheduler checks it in the matching phase.
struct RoutineWait {
  enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, FixedStep, EndOfFrame, Predicate, Child };
  Kind kind = Kind::None;
  double until = 0.0;          // scaled or unscaled time to reach, seconds
  int64_t notBeforeFrame = 0;  // frame count from which the wait may end
  int64_t afterFixedStep = 0;  // fixed-step count that must have passed
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    uint64_t id = 0;
    std::coroutine_handle<> continuation;  // parent awaiting this routine
    uint64_t childId = 0;                  // routine this one awaits
    bool done = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        h.promise().done = true;
        if (auto parent = h.promise().continuation) return parent;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

/// Awaiting a routine runs it as a child of the awaiting one.
struct RoutineChildAwaiter {
  Routine child;
  bool await_ready();
  bool await_suspend(Routine::Handle parent);
  void await_resume() {}
};
inline RoutineChildAwaiter operator co_await(Routine&& routine) { return RoutineChildAwaiter{std::move(routine)}; }

/// Identifies a started routine for StopRoutine; 0 is invalid.
struct RoutineHandle {
  uint64_t id = 0;
  bool valid() const { return id != 0; }
};

namespace detail {
/// Base of the simple waits: fills the promise's wait record and suspends.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes after this many seconds of scaled time, never in the same frame.
detail::WaitAwaiter WaitForSeconds(float seconds);
/// Resumes after this many seconds of unscaled time (runs on while paused).
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
/// Resumes in the next frame, after Update.
detail::WaitAwaiter NextFrame();
/// Resumes right after the next physics step (and its contact callbacks).
detail::WaitAwaiter WaitForFixedUpdate();
/// Resumes at the end of this frame, after rendering.
detail::WaitAwaiter WaitForEndOfFrame();
/// Resumes in the first frame (from the next one) in which the predicate holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

}  // namespace engine
