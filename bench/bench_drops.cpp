// The water of a level, the game's hot path: the shared drop pour scene
// (engine/scenes/drop_pour_scene.h: N drops in a U-shaped container, each pulled
// towards up to 5 neighbours per step) through our components, against the same
// scene in raw Box2D (b2World::QueryAABB, a distance test, ApplyForceToCenter).
// The two are timed in alternating rounds; the medians give microseconds per step,
// the ratio ours / raw, and microseconds per drop per step.
// Last line: max_ratio=<largest ratio over all N>.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/scenes/drop_pour_scene.h"

namespace {

using engine::DropPourScene;
using Spawn = DropPourScene::Spawn;
constexpr float kStep = DropPourScene::kStep;
constexpr float kSearchRadius = DropPourScene::kSearchRadius;
constexpr int kMaxNeighbours = DropPourScene::kMaxNeighbours;
constexpr float kMinDistance = DropPourScene::kMinDistance;
constexpr float kMaxDistance = DropPourScene::kMaxDistance;
constexpr int kRowSize = DropPourScene::kRowSize;
constexpr int kStepsPerRow = DropPourScene::kStepsPerRow;
constexpr float kPourSpeed = DropPourScene::kPourSpeed;
constexpr int kRounds = 15;
// A round runs each scene for about this long (at least 20 steps), so that the
// caches each refills after the other's turn weigh little against the round.
constexpr double kRoundMicroseconds = 40000.0;

// ---------------------------------------------------------------- raw Box2D

class RawScene {
 public:
  explicit RawScene(const std::vector<Spawn>& spawns) : spawns_(spawns), world_({0.0f, -9.81f}) {
    world_.SetContinuousPhysics(false);  // as our world runs when nothing asks for it
    Wall({0.0f, -0.5f}, {6.0f, 0.5f});
    Wall({-5.5f, 10.5f}, {0.5f, 10.5f});
    Wall({5.5f, 10.5f}, {0.5f, 10.5f});
  }

  bool Pouring() const { return next_ < spawns_.size(); }
  engine::Vector2 DropPosition(size_t i) const { return {drops_[i]->GetPosition().x, drops_[i]->GetPosition().y}; }
  void Step() {
    if (Pouring() && steps_ % kStepsPerRow == 0) {
      for (int i = 0; i < kRowSize && Pouring(); ++i) AddDrop(spawns_[next_++]);
    }
    ++steps_;
    for (b2Body* b : drops_) Attract(b);
    world_.Step(kStep, 8, 3);
  }

 private:
  // Collects every drop whose circle overlaps the search circle, as the engine's
  // overlap query does; the neighbours are then picked from them in the same way.
  class Overlaps final : public b2QueryCallback {
   public:
    b2Vec2 center;
    std::vector<b2Body*> hits;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetUserData().pointer == 0) return true;  // a wall
      b2Body* other = f->GetBody();
      const b2Vec2 v = other->GetPosition() - center;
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
    for (size_t i = 0; i < overlaps_.hits.size() && kept < kMaxNeighbours; ++i) {
      const b2Body* other = overlaps_.hits[i];
      if (other == b) continue;
      const b2Vec2 v = other->GetPosition() - overlaps_.center;
      const float d = v.Length();
      if (d < kMinDistance || d > kMaxDistance) continue;
      ++kept;
      if (d > 1e-5f) force += (DropPourScene::Pull(d) / d) * v;
    }
    if (kept > 0) b->ApplyForceToCenter(force, true);
  }
  void Wall(b2Vec2 center, b2Vec2 half) {
    b2BodyDef def;
    def.position = center;
    b2Body* body = world_.CreateBody(&def);
    const b2Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    b2PolygonShape box;
    box.Set(corners, 4);
    body->CreateFixture(&box, 1.0f);
  }
  void AddDrop(const Spawn& s) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {s.x, s.y};
    def.gravityScale = 0.5f;
    def.linearVelocity = {0.0f, -kPourSpeed};
    def.angularDamping = 0.05f;
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = s.radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    fd.restitution = 0.0f;
    fd.userData.pointer = 1;  // a drop
    body->CreateFixture(&fd);
    // One kilogram, as our bodies default to, spread as the shape spreads it.
    b2MassData shape;
    circle.ComputeMass(&shape, 1.0f);
    b2MassData md;
    md.mass = 1.0f;
    md.center.SetZero();
    md.I = shape.I * (1.0f / shape.mass);
    body->SetMassData(&md);
    drops_.push_back(body);
  }

  const std::vector<Spawn>& spawns_;
  b2World world_;
  std::vector<b2Body*> drops_;
  Overlaps overlaps_;
  size_t next_ = 0;
  int steps_ = 0;
};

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

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  double maxRatio = 0.0;
  for (int n : {100, 300, 1000, 1500}) {
    const std::vector<Spawn> spawns = DropPourScene::MakeSpawns(n);
    DropPourScene ours(spawns);
    RawScene raw(spawns);
    // Pour everything in and let it settle (3 s) before timing.
    while (ours.Pouring()) ours.Step();
    while (raw.Pouring()) raw.Step();
    for (int i = 0; i < 150; ++i) {
      ours.Step();
      raw.Step();
    }
    // The two scenes make the same Box2D calls in the same order, so they stay
    // identical and both sides time the same work.
    float apart = 0.0f;
    for (size_t i = 0; i < spawns.size(); ++i) {
      apart = std::max(apart, (ours.DropPosition(i) - raw.DropPosition(i)).Magnitude());
    }
    const double estimate = MicrosecondsPerStep(raw, 10);
    MicrosecondsPerStep(ours, 10);  // both scenes stay step for step alike
    const int stepsPerRound = std::clamp(static_cast<int>(kRoundMicroseconds / estimate), 20, 1000);
    std::vector<double> oursTimes, rawTimes;
    for (int round = 0; round < kRounds; ++round) {
      // Alternate which goes first so neither always runs on a warm cache.
      if (round % 2 == 0) {
        oursTimes.push_back(MicrosecondsPerStep(ours, stepsPerRound));
        rawTimes.push_back(MicrosecondsPerStep(raw, stepsPerRound));
      } else {
        rawTimes.push_back(MicrosecondsPerStep(raw, stepsPerRound));
        oursTimes.push_back(MicrosecondsPerStep(ours, stepsPerRound));
      }
    }
    const double o = Median(oursTimes), r = Median(rawTimes), ratio = o / r;
    maxRatio = std::max(maxRatio, ratio);
    std::printf(
        "N=%4d  ours %8.1f us/step  raw %8.1f us/step  ratio %.3f  ours %.2f us/drop/step  raw %.2f us/drop/step"
        "  (scenes apart by %g)\n",
        n, o, r, ratio, o / n, r / n, apart);
  }
  std::printf("max_ratio=%.3f\n", maxRatio);
  return 0;
}
