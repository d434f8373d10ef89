// The scene system that runs tweens: once a frame, after LateUpdate (OnLateFrame), it
// advances every top-level tween by the frame's scaled delta (or the unscaled delta
// for tweens set to unscaled time), so a time scale of 0 freezes game tweens while a
// pause screen's own tweens run on. A tween created during a frame takes its first
// step at that frame's tween stage, with the whole frame delta; a tween created by a
// tween callback takes its first step in the next frame.
//
// The Tweens facade registers new tweens with the active scene's system (adding one
// on first use); tests may call Step directly.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/scene_system.h"
#include "engine/tween/tween_core.h"

namespace engine {

class Object;
class Scene;

class TweenSystem final : public SceneSystem {
 public:
  /// The scene's tween system, added on first use.
  static TweenSystem& Of(Scene& scene);

  void OnLateFrame() override;
  void OnSceneClear() override { KillAll(); }

  /// Takes a new top-level tween; it plays from the next Step.
  void Add(std::shared_ptr<TweenCore> core);
  /// Advances every top-level tween; scaled seconds for most, unscaled for the rest.
  void Step(float scaledDelta, float unscaledDelta);

  /// Kills the tweens whose target is this object (for a game object: also those of
  /// its transform and components). With complete they jump to their end first.
  /// Returns how many were killed.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  int Pause(const Object* target);
  int Play(const Object* target);
  bool IsTweening(const Object* target) const;
  /// Top-level tweens still alive (sequenced children are counted by their sequence).
  size_t activeCount() const;

 private:
  void Sweep();

  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::vector<std::shared_ptr<TweenCore>> pending_;  // added while stepping
  bool stepping_ = false;
};

}  // namespace engine
