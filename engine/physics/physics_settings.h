// Project-wide physics settings: solver iterations, gravity, which layers collide
// with which, whether queries see triggers. Loaded once at start-up from
// assets/settings/physics.json by ProjectSettings (after the layers are named, so
// the matrix can name them); every PhysicsWorld made afterwards copies Current().
// The file's fixed step belongs to the clock (Time::fixedDeltaTime).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/layers.h"

namespace engine {

class PhysicsSettings {
 public:
  /// Bounds physics.json is checked against (seconds; world units per second squared).
  static constexpr double kMinFixedTimestep = 0.0001;
  static constexpr double kMaxFixedTimestep = 1.0;
  static constexpr double kMaxGravity = 1000.0;

  int velocityIterations = 8;
  int positionIterations = 3;
  /// World units per second squared.
  Vector2 gravity{0.0f, -9.81f};
  /// Default for queries that do not say whether triggers count.
  bool queriesHitTriggers = true;
  /// A ray or cast that starts inside a collider reports it at distance 0.
  bool queriesStartInColliders = true;
  /// A body that asked for continuous detection turns the world's time-of-impact
  /// pass on for a step only when it would move farther than this fraction of its
  /// thinnest shape's half thickness in that step (see PhysicsWorld).
  float continuousThreshold = 0.5f;
  /// Bit i of collisionMatrix[j]: layers i and j collide. Symmetric.
  std::array<uint32_t, Layers::kCount> collisionMatrix;

  PhysicsSettings() { collisionMatrix.fill(Layers::kEverything); }

  bool LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return true;
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
  }
  /// Sets both halves of the matrix.
  void SetLayersCollide(int a, int b, bool collide);

  /// Reads physics.json and makes the result Current(); its "fixedTimestep" goes to
  /// fixedTimestep (seconds), which keeps its value when the field is absent or
  /// wrong. A missing, unreadable or malformed file logs an error naming it and
  /// leaves the defaults; a wrong field or entry (bad type or range, unknown layer
  /// name) logs the file and field and keeps that field's default, the rest still
  /// applies. Returns false when any error was logged.
  static bool Load(const std::filesystem::path& file, float& fixedTimestep);

  /// The settings new physics worlds copy.
  static PhysicsSettings& Current();
  static void SetCurrent(const PhysicsSettings& settings);
  static void ResetToDefaults();
};

}  // namespace engine
