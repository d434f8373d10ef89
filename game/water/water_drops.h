// WaterDrops: the live drops of one scene and the neighbour grid they share. Every
// Water registers here while enabled; once per physics step, on the first neighbour
// query of that step, the drops' body positions are sorted into a uniform grid
// (a counting sort, no allocation once grown), so each drop's neighbour search
// visits only the cells around it and can stop at its limit, instead of asking the
// broad phase for every overlap of every drop.
//
// Neighbours are handed out as (slot, serial) handles: a slot is reused after its
// drop goes, the serial never is, so a handle kept over a frame reads as gone once
// its drop is destroyed (Get returns null) without holding a reference count.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/scene_system.h"

namespace engine {
class Collider2D;
class RigidBody2D;
class Scene;
}  // namespace engine

class Water;

class WaterDrops final : public engine::SceneSystem {
 public:
  struct Handle {
    int slot = -1;
    uint32_t serial = 0;
  };
  /// One neighbour found by Query: its handle and centre distance (world units).
  struct Neighbour {
    Handle handle;
    float distance = 0.0f;
  };

  /// The scene's drops; made and added to the scene on first use.
  static WaterDrops& Of(engine::Scene& scene);
  explicit WaterDrops(engine::Scene& scene) : scene_(&scene) {}

  /// collider: the drop's solid circle (its world radius counts for the overlap).
  Handle Add(Water* drop, engine::RigidBody2D* body, const engine::Collider2D* collider);
  void Remove(Handle handle);
  /// The drop of a handle, or null when it went.
  Water* Get(Handle handle) const;
  engine::RigidBody2D* BodyOf(Handle handle) const;
  /// Live (enabled) drops of the scene.
  int count() const { return live_; }

  /// Fills out (cleared first) with up to maxCount other drops, in grid order, whose
  /// circle (radius: their solid circle's world radius) overlaps the circle of
  /// searchRadius around self, and whose centre distance lies in [minDistance,
  /// maxDistance]. Sees the poses of the last physics step.
  void Query(Handle self, float searchRadius, float minDistance, float maxDistance, int maxCount,
             std::vector<Neighbour>& out);
  /// Position (world units) of a drop as of the last grid build.
  engine::Vector2 PositionOf(Handle handle) const;

  void OnSceneClear() override;

 private:
  struct Entry {
    Water* drop = nullptr;
    engine::RigidBody2D* body = nullptr;
    const engine::Collider2D* collider = nullptr;
    uint32_t serial = 0;
    float radius = 0.0f;
  };
  void Rebuild();

  engine::Scene* scene_;
  std::vector<Entry> slots_;
  std::vector<int> free_;
  uint32_t nextSerial_ = 1;
  int live_ = 0;
  // The grid of the current step.
  int64_t builtStep_ = -1;
  float requestedReach_ = 0.0f;  // the largest reach asked for since the last build
  float cellSize_ = 0.5f;
  float maxRadius_ = 0.0f;
  engine::Vector2 origin_{};
  int cols_ = 0, rows_ = 0;
  std::vector<engine::Vector2> positions_;  // per slot
  std::vector<int> cellOf_;                 // per slot, -1 when empty
  std::vector<int> cellStart_;              // cols * rows + 1
  std::vector<int> sorted_;                 // slots by cell
  std::vector<int> cursor_;                 // scratch of the build
};
