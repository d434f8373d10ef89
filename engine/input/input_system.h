// Latches Input once per frame at the start of the frame (OnFrameBegin), after
// replaying the due events of an optional ScriptedPointer. Add one to the scene
// that runs the game (the app does; tests that read Input do). The window's SDL
// pump must feed Input::HandleEvent before this runs: give its system a lower
// order(), or pump before FrameLoop::RunFrame.
#pragma once

#include <memory>

#include "engine/input/scripted_pointer.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/system_order.h"

namespace engine {

class InputSystem final : public SceneSystem {
 public:
  /// After every other system's frame-begin hook (the SDL pump among them).
  int order() const override { return SystemOrder::kInput; }
  void OnFrameBegin() override;

  /// Replays the stroke from this frame on (its time 0 is this frame's time).
  void Play(ScriptedPointer pointer);
  void StopPlayback() { scripted_.reset(); }
  /// The running replay, if any.
  ScriptedPointer* scripted() { return scripted_ ? scripted_.get() : nullptr; }

 private:
  std::unique_ptr<ScriptedPointer> scripted_;
  bool pendingStart_ = false;
};

}  // namespace engine
