// The water of a level, the game's hot path: N drops in a U-shaped static container
// about 10 x 19 units, each a dynamic body with one solid circle (radius 0.1-0.25,
// gravity scale 0.5, friction 0, no bounce, no trigger) that per physics step looks
// for up to 5 neighbours within 0.3 and is pulled towards them. The same scene runs
// through our components (a drop component in FixedUpdate using
// Physics2D::OverlapCircleNonAlloc and RigidBody2D::AddForce, stepped by the
// FrameLoop) and in raw Box2D (b2World::QueryAABB, a distance test,
// ApplyForceToCenter). The two are timed in alternating rounds; the medians give
// microseconds per step, the ratio ours / raw, and microseconds per drop per step.
// (The walls stand 21 high: 1,500 drops of this size fill about 19 units of a
// container 10 wide.)
// Last line: max_ratio=<largest ratio over all N>.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSearchRadius = 0.3f;
constexpr int kMaxNeighbours = 5;
constexpr float kMinDistance = 0.1f;
constexpr float kMaxDistance = 0.5f;
constexpr float kAttraction = 2.0f;
constexpr int kRounds = 15;
// A round runs each scene for about this long (at least 20 steps), so that the
// caches each refills after the other's turn weigh little against the round.
constexpr double kRoundMicroseconds = 40000.0;

// Where and how big each drop is, shared by both scenes. Drops arrive in rows of
// 18 across the container, one row every 5 steps, falling at 5 units per second
// from near its top (rows half a unit apart).
struct Spawn {
  float x, y, radius;
};
std::vector<Spawn> MakeSpawns(int n) {
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> radius(0.1f, 0.25f);
  std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
  std::vector<Spawn> spawns;
  for (int i = 0; i < n; ++i) {
    const int column = i % 18;
    const float shift = (i / 18) % 2 == 0 ? 0.0f : 0.25f;
    spawns.push_back({-4.5f + shift + 0.5f * static_cast<float>(column) + jitter(rng), 20.0f, radius(rng)});
  }
  return spawns;
}
constexpr int kRowSize = 18;
constexpr int kStepsPerRow = 5;
constexpr float kPourSpeed = 5.0f;

float Pull(float d) { return (1.0f - (d - kMinDistance) / (kMaxDistance - kMinDistance)) * kAttraction * kStep; }

// ---------------------------------------------------------------- ours

class Drop final : public engine::Component {
 public:
  void FixedUpdate() override {
    const engine::Vector3 p3 = transform().position();
    const engine::Vector2 p{p3.x, p3.y};
    const int count = engine::Physics2D::OverlapCircleNonAlloc(p, kSearchRadius, hits_);
    engine::Vector2 force{};
    int kept = 0;
    for (int i = 0; i < count && kept < kMaxNeighbours; ++i) {
      // Only drops have bodies here (the walls stand on their own).
      engine::RigidBody2D* other = hits_[static_cast<size_t>(i)]->attachedRigidbody();
      if (!other || other == body_) continue;
      const engine::Vector2 v = other->position() - p;
      const float d = v.Magnitude();
      if (d < kMinDistance || d > kMaxDistance) continue;
      ++kept;
      if (d > 1e-5f) force += v * (Pull(d) / d);
    }
    if (kept > 0) body_->AddForce(force);
  }
  engine::RigidBody2D* body_ = nullptr;

 private:
  std::vector<engine::Collider2D*> hits_;
};

class OurScene {
 public:
  explicit OurScene(const std::vector<Spawn>& spawns) : spawns_(spawns) {
    engine::Time::Reset();
    engine::Time::setTargetFrameRate(50);  // one physics step per frame
    engine::PhysicsSettings::ResetToDefaults();
    engine::Scene::SetActive(&scene_);
    Wall({0.0f, -0.5f}, {12.0f, 1.0f});
    Wall({-5.5f, 10.5f}, {1.0f, 21.0f});
    Wall({5.5f, 10.5f}, {1.0f, 21.0f});
    loop_.RunFrame();  // the first frame has no time step
  }
  ~OurScene() { engine::Scene::SetActive(nullptr); }

  bool Pouring() const { return next_ < spawns_.size(); }
  engine::Vector2 DropPosition(size_t i) const { return drops_[i]->position(); }
  void Step() {
    engine::Scene::SetActive(&scene_);
    if (Pouring() && steps_ % kStepsPerRow == 0) {
      for (int i = 0; i < kRowSize && Pouring(); ++i) AddDrop(spawns_[next_++]);
    }
    ++steps_;
    loop_.RunFrame();
  }

 private:
  // Objects are configured before they wake (as a template instantiates them), so
  // each body and shape is made once, in the same order as the raw scene's.
  void Wall(engine::Vector2 center, engine::Vector2 size) {
    scene_.BeginBatch();
    auto* go = scene_.CreateGameObject("wall");
    go->transform().SetPosition({center.x, center.y, 0.0f});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    scene_.EndBatch(go);
  }
  void AddDrop(const Spawn& s) {
    scene_.BeginBatch();
    auto* go = scene_.CreateGameObject("drop");
    go->transform().SetPosition({s.x, s.y, 0.0f});
    auto* body = go->AddComponent<engine::RigidBody2D>();
    body->SetGravityScale(0.5f);
    body->SetVelocity({0.0f, -kPourSpeed});
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(s.radius);
    circle->SetSharedMaterial(water_);
    go->AddComponent<Drop>()->body_ = body;
    scene_.EndBatch(go);
    drops_.push_back(body);
  }

  engine::Scene scene_;
  engine::FrameLoop loop_{scene_};
  std::vector<engine::RigidBody2D*> drops_;
  std::shared_ptr<engine::PhysicsMaterial2D> water_ = engine::PhysicsMaterial2D::Create("water", 0.0f, 0.0f);
  const std::vector<Spawn>& spawns_;
  size_t next_ = 0;
  int steps_ = 0;
};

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
      if (d > 1e-5f) force += (Pull(d) / d) * v;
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
    const std::vector<Spawn> spawns = MakeSpawns(n);
    OurScene ours(spawns);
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
