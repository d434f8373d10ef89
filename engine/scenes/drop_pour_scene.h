// The water of a level, the game's hot path, as the drop benchmark runs it: drops
// poured in rows into a U-shaped static container about 10 x 19 units, each a
// dynamic body with one solid circle (radius 0.1-0.25, gravity scale 0.5, friction
// 0, no bounce, no trigger) that per physics step looks for up to 5 neighbours
// within 0.3 and is pulled towards them (Physics2D::OverlapCircleNonAlloc and
// RigidBody2D::AddForce in FixedUpdate), stepped by the FrameLoop. The walls stand
// 21 high: 1,500 drops of this size fill about 19 units of a container 10 wide.
// The constants and spawns are public so that a raw Box2D copy can pour the same.
#pragma once

#include <memory>
#include <vector>

#include "engine/loop/frame_loop.h"
#include "engine/math/vector2.h"
#include "engine/scene/scene.h"

namespace engine {

class PhysicsMaterial2D;
class RigidBody2D;

class DropPourScene {
 public:
  static constexpr float kStep = 0.02f;  // seconds: one physics step per frame at 50 fps
  static constexpr float kSearchRadius = 0.3f;
  static constexpr int kMaxNeighbours = 5;
  static constexpr float kMinDistance = 0.1f;
  static constexpr float kMaxDistance = 0.5f;
  static constexpr float kAttraction = 2.0f;
  // Drops arrive in rows of 18 across the container, one row every 5 steps, falling
  // at 5 units per second from near its top (rows half a unit apart).
  static constexpr int kRowSize = 18;
  static constexpr int kStepsPerRow = 5;
  static constexpr float kPourSpeed = 5.0f;

  /// Where and how big one drop is.
  struct Spawn {
    float x, y, radius;
  };
  /// n drops from a fixed seed.
  static std::vector<Spawn> MakeSpawns(int n);
  /// The impulse (units per second times mass) a neighbour at distance d adds per step.
  static float Pull(float d) {
    return (1.0f - (d - kMinDistance) / (kMaxDistance - kMinDistance)) * kAttraction * kStep;
  }

  /// Resets the clock (50 fps) and the physics settings, makes the scene active,
  /// builds the container and runs the first (stepless) frame. spawns must outlive it.
  explicit DropPourScene(const std::vector<Spawn>& spawns);
  ~DropPourScene();
  DropPourScene(const DropPourScene&) = delete;
  DropPourScene& operator=(const DropPourScene&) = delete;

  bool Pouring() const { return next_ < spawns_.size(); }
  Vector2 DropPosition(size_t i) const;
  /// One frame (one physics step), adding a row of drops every kStepsPerRow steps.
  void Step();
  Scene& scene() { return scene_; }

 private:
  void Wall(Vector2 center, Vector2 size);
  void AddDrop(const Spawn& s);

  Scene scene_;
  FrameLoop loop_{scene_};
  std::vector<RigidBody2D*> drops_;
  std::shared_ptr<PhysicsMaterial2D> water_;
  const std::vector<Spawn>& spawns_;
  size_t next_ = 0;
  int steps_ = 0;
};

}  // namespace engine
