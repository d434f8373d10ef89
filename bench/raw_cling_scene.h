// The raw Box2D side shared by the water and level benchmarks: the drops of the drop
// benchmark's container with the game's 5-neighbour cling written as a plain loop
// (b2World::QueryAABB, a distance test, ApplyForceToCenter), and the timing helpers.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace raw_cling {

// This is one frame at 50 frames per second, the rate the water benchmark sets for the game's
// side, so a step covers the same time on both.
constexpr float kStep = 0.02f;
constexpr float kSearchRadius = 0.3f;
constexpr int kMaxNeighbours = 5;
constexpr float kMinDistance = 0.1f;
constexpr float kMaxDistance = 0.5f;
constexpr float kAttraction = 2.0f;
constexpr int kRounds = 15;
// The wanted length of a timed round. The water benchmark divides it by an estimated step time:
// 200 us a step gives 200 steps, within limits of 20 and 1000.
constexpr double kRoundMicroseconds = 40000.0;

// SnapshotOf fills the fields by position, so their order must not change on its own.
struct DropState {
  b2Vec2 position, velocity;
  float angle, angularVelocity, radius;
};

// ----------------------------------------------------------- raw Box2D

class RawScene {
 public:
  // Wall takes half extents: the floor's top lies at y = -0.5 + 0.5 = 0, and the side walls' inner
  // faces at x = -5 and x = 5.
  explicit RawScene(const std::vector<DropState>& drops) : world_(b2Vec2(0.0f, -9.81f)) {
    world_.SetContinuousPhysics(false);
    Wall({0.0f, -0.5f}, {6.0f, 0.5f});
    Wall({-5.5f, 10.5f}, {0.5f, 10.5f});
    Wall({5.5f, 10.5f}, {0.5f, 10.5f});
    for (const DropState& d : drops) AddDrop(d);
  }
  /// The drops in a level: instead of the container, every body of `solids` that is not
  /// a drop (`dropBodies`) is copied as a static body with its fixtures (shape, sensor
  /// flag, filter), so the drops meet the same ledges, barrier and characters.
  RawScene(const std::vector<DropState>& drops, const b2World& solids, const std::vector<const b2Body*>& dropBodies)
      : world_(solids.GetGravity()) {
    world_.SetContinuousPhysics(false);
    for (const b2Body* b = solids.GetBodyList(); b; b = b->GetNext()) {
      if (std::find(dropBodies.begin(), dropBodies.end(), b) != dropBodies.end()) continue;
      b2BodyDef def;
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      b2Body* copy = world_.CreateBody(&def);
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        // The user data keeps its default of 0, which makes ReportFixture pass over the copied
        // solids.
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.friction = f->GetFriction();
        copy->CreateFixture(&fd);
      }
    }
    for (const DropState& d : drops) AddDrop(d);
  }
  int Awake() const {
    int n = 0;
    for (b2Body* b : drops_) n += b->IsAwake() ? 1 : 0;
    return n;
  }
  int Count() const { return static_cast<int>(drops_.size()); }
  void Step() {
    // All forces are applied before anything moves, so each drop sees its neighbours where the
    // last step left them, whatever the order of drops_. Box2D clears the forces after the step,
    // so they are worked out anew each time.
    for (b2Body* b : drops_) Attract(b);
    world_.Step(kStep, 8, 3);
  }

 private:
  class Overlaps final : public b2QueryCallback {
   public:
    b2Vec2 center;
    std::vector<b2Body*> hits;
    bool ReportFixture(b2Fixture* f) override {
      // AddDrop sets the pointer to 1; walls and solids have 0. Returning true lets the query go
      // on.
      if (f->GetUserData().pointer == 0) return true;
      b2Body* other = f->GetBody();
      const b2Vec2 v = other->GetPosition() - center;
      // The query compares boxes only, so this narrows it to circles: a drop of radius 0.1 counts
      // if its centre is nearer than 0.4.
      const float reach = kSearchRadius + f->GetShape()->m_radius;
      if (v.LengthSquared() < reach * reach) hits.push_back(other);
      return true;
    }
  };
  void Attract(b2Body* b) {
    overlaps_.center = b->GetPosition();
    overlaps_.hits.clear();
    b2AABB box;
    box.lowerBound = overlaps_.center - b2Vec2(kSearchRadius, kSearchRadius);
    box.upperBound = overlaps_.center + b2Vec2(kSearchRadius, kSearchRadius);
    world_.QueryAABB(&overlaps_, box);
    b2Vec2 force(0.0f, 0.0f);
    int kept = 0;
    // Takes the first five in the order the query reports them, not the nearest five. The drop
    // also finds itself, and is skipped before kept goes up.
    for (size_t i = 0; i < overlaps_.hits.size() && kept < kMaxNeighbours; ++i) {
      const b2Body* other = overlaps_.hits[i];
      if (other == b) continue;
      const b2Vec2 v = other->GetPosition() - overlaps_.center;
      const float d = v.Length();
      if (d < kMinDistance || d > kMaxDistance) continue;
      ++kept;
      // The pull falls linearly from 0.04 at distance 0.1 to 0 at 0.5; at 0.3 it is (1 - 0.2 /
      // 0.4) * 2 * 0.02 = 0.02. Dividing by d makes v a unit direction.
      const float pull = (1.0f - (d - kMinDistance) / (kMaxDistance - kMinDistance)) * kAttraction * kStep;
      if (d > 1e-5f) force += (pull / d) * v;
    }
    // The true wakes the drop, so one with a neighbour in range does not stay asleep.
    if (kept > 0) b->ApplyForceToCenter(force, true);
  }
  void Wall(b2Vec2 center, b2Vec2 half) {
    b2BodyDef def;
    def.position = center;
    b2Body* body = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    body->CreateFixture(&box, 1.0f);
  }
  void AddDrop(const DropState& s) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = s.position;
    def.angle = s.angle;
    def.gravityScale = 0.5f;
    def.linearVelocity = s.velocity;
    def.angularVelocity = s.angularVelocity;
    def.angularDamping = 0.05f;
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = s.radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    fd.restitution = 0.0f;
    fd.userData.pointer = 1;
    body->CreateFixture(&fd);
    // Each drop weighs 1 whatever its radius, with the inertia of a uniform disc: 0.5 * 0.2 * 0.2
    // = 0.02 for radius 0.2. This must follow CreateFixture, which recomputes the mass from the
    // density.
    b2MassData shape;
    circle.ComputeMass(&shape, 1.0f);
    b2MassData md;
    md.mass = 1.0f;
    md.center.SetZero();
    md.I = shape.I * (1.0f / shape.mass);
    body->SetMassData(&md);
    drops_.push_back(body);
  }
  b2World world_;
  // The bodies belong to world_, which frees them.
  std::vector<b2Body*> drops_;
  // Kept as a member so that hits reuses its memory from drop to drop.
  Overlaps overlaps_;
};

// steps must be above 0. S needs only a Step(), so both sides run through the same timing loop.
template <typename S>
double MicrosecondsPerStep(S& scene, int steps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) scene.Step();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace raw_cling
