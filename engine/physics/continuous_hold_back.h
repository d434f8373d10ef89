// The continuous part of a PhysicsWorld's step. Box2D 2.4's time-of-impact pass is
// world-wide: when on, every dynamic body is swept against every static one, and
// each impact rescans all contacts, which is ruinous in a deep pool of drops (and,
// under a steady hail of drops, its sub-steps let a loaded barrier creep off its
// supports). So:
//  - A body that asked for continuous detection is a Box2D bullet, and the pass is
//    on for a step only when that body itself would move more than
//    PhysicsSettings::continuousThreshold of its thinnest half thickness
//    (NeedsContinuous: a barrier falling onto thin static walls).
//  - Bodies coming at a continuous body, even one at rest, are swept against it
//    here, pair by pair, over the bodies in its contact list (HoldBack): one that
//    would end the step deeper inside it than that same fraction of the thinner of
//    the two is slowed to arrive at its first touch, and gets the velocity taken
//    away back after the step (Release), so the next step's contact solver meets
//    the full impact (momentum is kept; only the step of arrival is moved).
// Discrete bodies rely on thick static walls and on moving less than their own
// radius per step, which a drop falling from the top of the screen does.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

class ContinuousHoldBack {
 public:
  /// Whether the step needs Box2D's time-of-impact pass. `bodies` holds at least
  /// every continuous body.
  static bool NeedsContinuous(const std::vector<RigidBody2D*>& bodies, Vector2 gravity, float dt, float threshold);
  /// Before the step: bodies about to pass deep into a continuous body stop at
  /// their first touch. `bodies` holds at least every continuous body.
  void HoldBack(const PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies, float dt, float threshold);
  /// After the step: the held-back velocities come back.
  void Release();
  /// Bodies held back so far, over all steps.
  int64_t heldBackCount() const { return heldBackCount_; }

 private:
  struct HeldBack {
    b2Body* body;
    float t;           // fraction of the step at first touch
    Vector2 relative;  // predicted velocity relative to the continuous body
    Vector2 removed;
  };
  std::vector<HeldBack> heldBack_;
  int64_t heldBackCount_ = 0;
};

}  // namespace engine
