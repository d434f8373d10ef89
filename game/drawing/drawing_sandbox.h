// DrawingSandbox: a small bathroom to draw in, shared by the drawing tests, the stroke
// benchmark and the executable's `draw` and `stroke` modes: the main camera (a
// 10.8 x 19.2 view), a floor and a shelf (static), a bather stand-in on the layer
// "Player" on the floor, a forbidden area (BanArea), a "Clear" button on an interface
// canvas, and the real line template ("Line") with its CurveBarrierGenerator. The
// scene's systems (input, interface events) are the caller's; Build adds nothing else.
//
// Digests, for replays that must come out bit-identical: PointsDigest hashes the bits
// of points, PoseDigest the names, active flags and the bits of the world
// poses of every object with a rigid body (children first, in hierarchy order).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
}  // namespace engine

class CurveBarrierGenerator;

class DrawingSandbox {
 public:
  static constexpr float kFloorTop = -8.4f;
  /// The bather stand-in's centre and radius.
  static constexpr engine::Vector2 kBather{-2.6f, -7.65f};
  static constexpr float kBatherRadius = 0.75f;
  /// The forbidden area's centre and size.
  static constexpr engine::Vector2 kBanCenter{2.4f, 4.0f};
  static constexpr engine::Vector2 kBanSize{2.4f, 1.6f};

  struct Parts {
    engine::Camera* camera = nullptr;
    CurveBarrierGenerator* generator = nullptr;  // null when the template failed
    engine::GameObject* banArea = nullptr;
    engine::GameObject* clearButton = nullptr;
  };

  /// Builds the sandbox into scene (made active). The layers and tags must be the
  /// project's and the game's components registered.
  static Parts Build(engine::Scene& scene);

  static uint64_t PointsDigest(const std::vector<engine::Vector2>& points);
  static uint64_t PoseDigest(const engine::Scene& scene);
};
