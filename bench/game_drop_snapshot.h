// The game's drops as the raw Box2D side of the water and level benchmarks starts from
// them: each drop's pose, motion and radius, and how many of them are awake.
#pragma once

#include <vector>

#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"
#include "game/water/water.h"
#include "raw_cling_scene.h"

namespace raw_cling {

inline std::vector<DropState> SnapshotOf(const std::vector<Water*>& drops) {
  std::vector<DropState> out;
  out.reserve(drops.size());
  for (const Water* w : drops) {
    const engine::Vector2 p = w->rb->position(), v = w->rb->velocity();
    out.push_back({{p.x, p.y},
                   {v.x, v.y},
                   w->rb->body()->GetAngle(),
                   w->rb->body()->GetAngularVelocity(),
                   w->colliderCollision->halfThickness()});
  }
  return out;
}

inline int AwakeDropsOf(const engine::Scene& scene) {
  int n = 0;
  for (Water* w : scene.FindObjectsOfType<Water>()) n += w->rb->IsAwake() ? 1 : 0;
  return n;
}

}  // namespace raw_cling
