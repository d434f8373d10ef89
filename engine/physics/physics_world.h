// The Box2D world of one Scene, as a SceneSystem. Each fixed step (OnFixedStep):
//   1. transforms that changed since the last step (Transform::hasChanged) move
//      their bodies; colliders whose scale or relative pose changed rebuild;
//   2. pending MovePosition requests become one-step velocities; bodies about to
//      pass deep into a continuous body are held back (see below);
//   3. Box2D steps; its contact listener only records small event records;
//   4. held-back velocities are given back; poses are written back to the
//      transforms (hasChanged cleared);
//   5. the recorded contact and trigger events, and the stays of touching pairs,
//      are dispatched to every component of both objects.
// Nothing is created or destroyed inside the Box2D step. When a collider or body
// goes away between steps, the exits it causes are dispatched at once to the
// other side (the going side receives nothing more).
//
// Events are only recorded for pairs where some component of either object
// overrides the matching callback (Component::callbackMask), so a pool of drops
// without contact handlers costs nothing here.
//
// Continuous detection. Box2D 2.4's time-of-impact pass is world-wide: when on,
// every dynamic body is swept against every static one, and each impact rescans
// all contacts, which is ruinous in a deep pool of drops (and, under a steady hail
// of drops, its sub-steps let a loaded barrier creep off its supports). So:
//  - A body that asked for continuous detection is a Box2D bullet, and the pass is
//    on for a step only when that body itself would move more than
//    PhysicsSettings::continuousThreshold of its thinnest half thickness (a
//    barrier falling onto thin static walls).
//  - Bodies coming at a continuous body, even one at rest, are swept against it
//    here, pair by pair, over the bodies in its contact list: one that would end
//    the step deeper inside it than that same fraction of the thinner of the two
//    is slowed to arrive at its first touch, and gets the velocity taken away back
//    after the step, so the next step's contact solver meets the full impact
//    (momentum is kept; only the step of arrival is moved).
// Discrete bodies rely on thick static walls and on moving less than their own
// radius per step, which a drop falling from the top of the screen does.
//
// Components find the world with PhysicsWorld::Of(scene), which creates it on
// first use with PhysicsSettings::Current().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_system.h"
#include "engine/scene/system_order.h"

class b2Body;
class b2World;
class b2Contact;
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
  int64_t heldBackCount() const { return heldBackCount_; }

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
  void ShapeCast(const b2Shape* const* shapes, int shapeCount, const b2Transform& xf, Vector2 direction,
                 float distance, Filter filter, std::vector<RaycastHit2D>& out, bool firstOnly);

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
  /// Dispatches exits caused by destroying fixtures or bodies between steps.
  void FlushImmediateEvents();
  /// A collider is about to lose its fixtures: its undelivered events of this
  /// step lapse (enters, stays) or are delivered now (exits).
  void OnColliderGoing(Collider2D* collider);
  bool stepping() const { return stepping_; }

 private:
  class Listener;
  class Filterer;
  class CircleQuery;
  friend class Listener;
  friend class Filterer;

  enum class EventKind : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };
  struct RawPoint {
    Vector2 point;
    Vector2 normal;  // from collider a towards collider b
    float separation;
    float normalImpulse;
    float tangentImpulse;
    Vector2 velocityA;
    Vector2 velocityB;
  };
  struct Event {
    EventKind kind;
    bool cancelled = false;
    uint64_t pairKey;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    Vector2 bodyVelocityA;
    Vector2 bodyVelocityB;
    int pointCount = 0;
    std::array<RawPoint, Collision2D::kMaxContacts> points;
  };
  struct Pair {
    uint64_t key;
    Collider2D* a;  // valid while the pair lives (colliders end their pairs when they go)
    Collider2D* b;
    bool sensor;
    bool wantsStay;
    int64_t enteredStep;
    std::vector<b2Contact*> contacts;
  };

  void SyncTransformsToBodies();
  void ApplyMoves(float dt);
  void RestoreAfterMoves();
  void WriteBackPoses();
  bool NeedsContinuous(float dt) const;
  /// Bodies about to pass deep into a continuous body this step stop at first touch.
  void HoldBackApproaching(float dt);
  void ReleaseHeldBack();
  void CollectStays();
  void Dispatch(std::vector<Event>& events, size_t& cursor);
  void DispatchOne(const Event& e);
  void DeliverTo(GameObject& go, const Event& e, bool sideA, Collision2D* collision, Collider2D& otherCollider);
  void FillCollision(const Event& e, bool sideA, Collision2D& out) const;
  void Capture(b2Contact* contact, bool flip, Event& e) const;
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);
  uint32_t InterestOf(const Collider2D& c) const;

  Scene* scene_;
  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filterer> filterer_;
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
  std::vector<Pair> pairs_;
  std::unordered_map<uint64_t, size_t> pairIndex_;
  std::vector<Event> events_;
  size_t eventCursor_ = 0;
  std::vector<Event> immediate_;
  bool dispatching_ = false;
  bool flushingImmediate_ = false;
  std::vector<uint64_t> lapsedKeys_;
  bool stepping_ = false;
  bool clearing_ = false;
  int64_t stepCount_ = 0;
  bool lastStepContinuous_ = false;
  struct HeldBack {
    b2Body* body;
    float t;             // fraction of the step at first touch
    Vector2 relative;  // predicted velocity relative to the continuous body
    Vector2 removed;
  };
  std::vector<HeldBack> heldBack_;
  int64_t heldBackCount_ = 0;
  uint32_t queryStamp_ = 0;
};

}  // namespace engine
