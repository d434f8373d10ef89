// The Box2D world of one Scene, as a SceneSystem. Each fixed step (OnFixedStep):
//   1. transforms that changed since the last step (Transform::hasChanged) move
//      their bodies (RigidBody2D::SyncFromTransform); colliders whose scale or
//      relative pose changed rebuild (Collider2D::SyncFromTransform);
//   2. pending MovePosition requests become one-step velocities; bodies about to
//      pass deep into a continuous body are held back (see below);
//   3. Box2D steps; its contact listener only records small event records;
//   4. held-back velocities are given back; poses are written back to the
//      transforms (hasChanged cleared);
//   5. the recorded contact and trigger events, and the stays of touching pairs,
//      are dispatched to every component of both objects (ContactRecorder).
// After Update (OnAfterUpdate), interpolated bodies show a pose between the last
// two steps; that pose is never fed back into the body.
// Nothing is created or destroyed inside the Box2D step. When a collider or body
// goes away between steps, the exits it causes are dispatched at once to the
// other side (the going side receives nothing more).
//
// Continuous detection and the hold-back of bodies coming at a continuous body:
// ContinuousHoldBack. Recording and dispatch of contacts: ContactRecorder.
//
// Components find the world with PhysicsWorld::Of(scene), which creates it on
// first use with PhysicsSettings::Current().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/contact_recorder.h"
#include "engine/physics/continuous_hold_back.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/system_order.h"

class b2World;
class b2Fixture;
class b2Shape;
struct b2Transform;

namespace engine {

class Collider2D;
class RigidBody2D;
class Scene;
class GameObject;
class Component;

class PhysicsWorld final : public SceneSystem {
 public:
  PhysicsWorld(Scene& scene, const PhysicsSettings& settings);
  ~PhysicsWorld() override;

  /// The scene's world; made and added to the scene on first use.
  static PhysicsWorld& Of(Scene& scene);

  /// Early in each stage: physics steps before other fixed-step systems.
  int order() const override { return SystemOrder::kPhysics; }
  void OnFixedStep(float dt) override;
  void OnAfterUpdate() override;
  void OnSceneClear() override;

  b2World& world() { return *world_; }
  Scene& scene() const { return *scene_; }
  const PhysicsSettings& settings() const { return settings_; }
  Vector2 gravity() const;
  void SetGravity(Vector2 gravity);
  bool LayersCollide(int a, int b) const { return settings_.LayersCollide(a, b); }
  void SetLayersCollide(int a, int b, bool collide);

  /// Steps taken so far, and whether the last one ran the time-of-impact pass.
  int64_t stepCount() const { return stepCount_; }
  bool lastStepContinuous() const { return lastStepContinuous_; }
  /// Bodies held back at their first touch of a continuous body, over all steps.
  int64_t heldBackCount() const { return holdBack_.heldBackCount(); }
  /// Pairs whose contacts are being recorded now (those somebody listens to).
  int trackedPairCount() const { return contacts_->pairCount(); }

  // Queries (Physics2D forwards here for the active scene).
  struct Filter {
    uint32_t layerMask;
    bool hitTriggers;
  };
  Filter MakeFilter(uint32_t layerMask, QueryTriggerInteraction2D t) const;
  /// Overlap of a shape given in world space; appends each collider once to out.
  void OverlapShape(const b2Shape* const* shapes, int shapeCount, const b2Transform& xf, Filter filter,
                    std::vector<Collider2D*>& out, bool firstOnly);
  void OverlapPoint(Vector2 p, Filter filter, std::vector<Collider2D*>& out, bool firstOnly);
  void OverlapCircle(Vector2 c, float r, Filter filter, std::vector<Collider2D*>& out, bool firstOnly);
  /// Nearest first; one hit per collider.
  void Raycast(Vector2 origin, Vector2 direction, float distance, Filter filter, std::vector<RaycastHit2D>& out,
               bool firstOnly);
  void ShapeCast(const b2Shape* const* shapes, int shapeCount, const b2Transform& xf, Vector2 direction, float distance,
                 Filter filter, std::vector<RaycastHit2D>& out, bool firstOnly);

  // Engine internals: colliders and bodies register here.
  int RegisterCollider(Collider2D* collider);
  void UnregisterCollider(int slot);
  Collider2D* ColliderAt(uintptr_t userData) const;
  /// The collider in slot needs its transform watched each step (it has its own
  /// static body, or sits on another object than its body).
  void SetWatched(int slot, bool watched);
  void RegisterBody(RigidBody2D* body);
  /// The body is continuous, interpolated or has a move pending: the per-step
  /// passes for those visit only such bodies.
  void NoteAttention(RigidBody2D* body);
  void UnregisterBody(RigidBody2D* body);
  /// Recording and dispatch of contacts (colliders tell it when they rebuild or go).
  ContactRecorder& contacts() { return *contacts_; }
  /// Dispatches exits caused by destroying fixtures or bodies between steps.
  void FlushImmediateEvents() { contacts_->FlushImmediate(); }
  /// A collider is about to lose its fixtures for good: its undelivered events of
  /// this step lapse (enters, stays) or are delivered now (exits).
  void OnColliderGoing(Collider2D* collider) { contacts_->OnColliderGoing(collider); }
  bool stepping() const { return stepping_; }

 private:
  class Filterer;
  class CircleQuery;

  void SyncTransformsToBodies();
  void WriteBackPoses();

  Scene* scene_;
  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder> contacts_;
  std::unique_ptr<Filterer> filterer_;
  ContinuousHoldBack holdBack_;
  // Per collider slot, densely, what queries read for every fixture they meet.
  struct Slot {
    Collider2D* collider = nullptr;
    int layer = 0;       // the object's layer (re-read when any layer changes)
    uint32_t stamp = 0;  // the last query that reported this collider
    bool watched = false;
  };
  void RefreshQueryLayers();
  uint32_t NextQueryStamp();
  /// The fixture's slot when the filter lets it through, else null.
  Slot* Admit(b2Fixture* fixture, Filter filter);
  std::vector<Slot> slots_;
  uint64_t queryLayersSeen_ = 0;
  uint64_t contactLayersSeen_ = 0;
  std::vector<int> freeSlots_;
  std::vector<RigidBody2D*> bodies_;
  std::vector<RigidBody2D*> attention_;  // bodies for which NeedsAttention() held when noted
  void PruneAttention();
  bool stepping_ = false;
  int64_t stepCount_ = 0;
  bool lastStepContinuous_ = false;
  uint32_t queryStamp_ = 0;
};

}  // namespace engine
