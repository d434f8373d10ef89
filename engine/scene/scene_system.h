// A subsystem that lives in a Scene and joins the frame at fixed points: physics
// steps in OnFixedStep, tweens run in OnLateFrame, renderers draw in OnRender.
// The FrameLoop calls every system's hook for a stage in ascending order().
#pragma once

#include "engine/scene/system_order.h"

namespace engine {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Lower runs first within a stage; the values are named in SystemOrder.
  virtual int order() const { return SystemOrder::kDefault; }
  /// Start of the frame, before asset completions (input polling).
  virtual void OnFrameBegin() {}
  /// After asset completions, before the fixed steps (HTTP, native messages).
  virtual void OnPoll() {}
  /// One physics step of dt scaled seconds, after every FixedUpdate.
  virtual void OnFixedStep(float /*dt*/) {}
  /// After Update and the update-phase routines, before LateUpdate.
  virtual void OnAfterUpdate() {}
  /// After LateUpdate (tweens).
  virtual void OnLateFrame() {}
  /// Drawing; never changes the scene.
  virtual void OnRender() {}
  /// Shows what OnRender drew (the window's present), timed on its own.
  virtual void OnPresent() {}
  /// The scene is going away or is being cleared.
  virtual void OnSceneClear() {}
};

}  // namespace engine
