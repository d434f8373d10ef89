/*
 * Pours drops row by row into a walled container and lets each one pull itself towards its near
 * neighbours. The constructor sets the global clock, physics settings and active scene before it
 * builds the walls. Step then adds a row when one is due and runs a frame, in which every drop's
 * FixedUpdate queries the physics world and pushes its own body.
 */
#include "engine/scenes/drop_pour_scene.h"

#include <random>

#include "engine/core/time.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {

// body_ is used without a null check, so it must be set before the first FixedUpdate; AddDrop does
// so inside its batch.
class Drop final : public Component {
 public:
  void FixedUpdate() override {
    const Vector3 p3 = transform().position();
    const Vector2 p{p3.x, p3.y};
    const int count = Physics2D::OverlapCircleNonAlloc(p, DropPourScene::kSearchRadius, hits_);
    Vector2 force{};
    int kept = 0;
    for (int i = 0; i < count && kept < DropPourScene::kMaxNeighbours; ++i) {
      // Only drops have bodies here (the walls stand on their own).
      RigidBody2D* other = hits_[static_cast<size_t>(i)]->attachedRigidbody();
      // The query also returns walls, which have no body, and the drop itself.
      if (!other || other == body_) continue;
      const Vector2 v = other->position() - p;
      const float d = v.Magnitude();
      // The query matches shapes, but d is measured between centres: a drop of radius 0.25 can
      // touch the search circle from 0.55 away, so the upper limit still rejects some hits.
      if (d < DropPourScene::kMinDistance || d > DropPourScene::kMaxDistance) continue;
      // Counted only after the tests, so rejected hits do not use up the limit.
      ++kept;
      // Dividing by d makes v a unit vector. The pull falls linearly from 0.04 at distance 0.1
      // through 0.02 at 0.3 to 0 at 0.5.
      if (d > 1e-5f) force += v * (DropPourScene::Pull(d) / d);
    }
    if (kept > 0) body_->AddForce(force);
  }
  RigidBody2D* body_ = nullptr;

 private:
  std::vector<Collider2D*> hits_;
};

}  // namespace

std::vector<DropPourScene::Spawn> DropPourScene::MakeSpawns(int n) {
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> radius(0.1f, 0.25f);
  std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
  std::vector<Spawn> spawns;
  for (int i = 0; i < n; ++i) {
    const int column = i % kRowSize;
    const float shift = (i / kRowSize) % 2 == 0 ? 0.0f : 0.25f;
    // Braces evaluate left to right, so jitter draws from the generator before radius; swapping
    // them would change every drop. For i = 20, column 2 of the shifted row 1 gives x = -3.25
    // before jitter.
    spawns.push_back({-4.5f + shift + 0.5f * static_cast<float>(column) + jitter(rng), 20.0f, radius(rng)});
  }
  return spawns;
}

DropPourScene::DropPourScene(const std::vector<Spawn>& spawns)
    : water_(PhysicsMaterial2D::Create("water", 0.0f, 0.0f)), spawns_(spawns) {
  Time::Reset();
  Time::setTargetFrameRate(50);  // one physics step per frame
  PhysicsSettings::ResetToDefaults();
  Scene::SetActive(&scene_);
  // The floor's top is y = 0 and the walls' inner faces are x = -5 and 5.
  Wall({0.0f, -0.5f}, {12.0f, 1.0f});
  Wall({-5.5f, 10.5f}, {1.0f, 21.0f});
  Wall({5.5f, 10.5f}, {1.0f, 21.0f});
  loop_.RunFrame();  // the first frame has no time step
}

DropPourScene::~DropPourScene() { Scene::SetActive(nullptr); }

// Drops are indexed in spawn order; i is not checked and must be below the number poured so far.
Vector2 DropPourScene::DropPosition(size_t i) const { return drops_[i]->position(); }

void DropPourScene::Step() {
  Scene::SetActive(&scene_);
  // steps_ is tested before it is raised, so the first row falls at step 0. With 40 spawns, steps
  // 0, 5 and 10 add 18, 18 and 4 drops.
  if (Pouring() && steps_ % kStepsPerRow == 0) {
    for (int i = 0; i < kRowSize && Pouring(); ++i) AddDrop(spawns_[next_++]);
  }
  ++steps_;
  loop_.RunFrame();
}

// Objects are configured before they wake (as a template instantiates them), so
// each body and shape is made once, in the same order as a raw Box2D copy's.
void DropPourScene::Wall(Vector2 center, Vector2 size) {
  scene_.BeginBatch();
  auto* go = scene_.CreateGameObject("wall");
  go->transform().SetPosition({center.x, center.y, 0.0f});
  go->AddComponent<BoxCollider2D>()->SetSize(size);
  scene_.EndBatch(go);
}

void DropPourScene::AddDrop(const Spawn& s) {
  scene_.BeginBatch();
  auto* go = scene_.CreateGameObject("drop");
  go->transform().SetPosition({s.x, s.y, 0.0f});
  auto* body = go->AddComponent<RigidBody2D>();
  body->SetGravityScale(0.5f);
  body->SetVelocity({0.0f, -kPourSpeed});
  auto* circle = go->AddComponent<CircleCollider2D>();
  circle->SetRadius(s.radius);
  circle->SetSharedMaterial(water_);
  go->AddComponent<Drop>()->body_ = body;
  scene_.EndBatch(go);
  drops_.push_back(body);
}

}  // namespace engine
