// The contact side of a PhysicsWorld: records Box2D's begin and end of contact as
// small event records while the world steps, and dispatches them afterwards to
// every component of both objects (and of their bodies' objects).
//
// A pair is two colliders, however many fixtures and Box2D contacts join them. It
// enters when its first contact begins and exits when its last one ends; while it
// lives, each step after the one it entered sends a stay. Only pairs where some
// component of either object overrides the matching callback are recorded
// (Component::callbackMask), so a pool of drops without handlers costs nothing.
//
// Rebuilding a collider (a new size, offset or scale, a mirror flip) replaces its
// fixtures, which ends all their Box2D contacts. Its pairs are not ended then: they
// are held, and a pair whose colliders touch again in the next step carries on as
// if nothing happened (no exit, no second enter). One that does not touch after
// that step exits then. A held pair reads as not touching (IsTouching) until that
// step. A collider that goes away (disabled, destroyed) ends its pairs at once.
//
// Events of a collider that goes while others are being dispatched lapse: its
// undelivered enter (and with it the pair's exit) and stays; undelivered exits are
// delivered at once, while it still exists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics/collision_2d.h"
#include "engine/scene/ref.h"

class b2Contact;
class b2ContactListener;

namespace engine {

class Collider2D;
class GameObject;
class PhysicsWorld;

class ContactRecorder {
 public:
  explicit ContactRecorder(PhysicsWorld& world);
  ~ContactRecorder();
  ContactRecorder(const ContactRecorder&) = delete;
  ContactRecorder& operator=(const ContactRecorder&) = delete;

  /// Box2D's listener that feeds this recorder (it only records).
  b2ContactListener* listener() const;

  /// Around the Box2D step: contacts ending inside it are recorded for the step's
  /// dispatch; ending outside it (fixtures destroyed between steps) for at once.
  void BeginStep() { stepping_ = true; }
  void EndStep();
  /// Delivers the step's events in the order they happened, then its stays.
  void DispatchStep();
  /// Delivers the exits caused by destroying fixtures or bodies between steps.
  void FlushImmediate();

  /// The collider's fixtures are about to be replaced: its pairs are held, not ended.
  void BeginRebuild(const Collider2D* collider) { rebuilding_ = collider; }
  void EndRebuild() { rebuilding_ = nullptr; }
  /// The collider is about to lose its fixtures for good (see the header comment).
  void OnColliderGoing(Collider2D* collider);
  /// The collider is being destroyed without going first (its world tears down
  /// around it): its pairs are dropped without a word.
  void ForgetCollider(const Collider2D* collider);
  /// Objects are about to be destroyed wholesale: nobody hears exits.
  void Clear();
  bool clearing() const { return clearing_; }
  void SetClearing(bool value) { clearing_ = value; }

  /// Pairs being recorded now (those somebody listens to).
  int pairCount() const { return static_cast<int>(pairs_.size()); }

  // Box2D's callbacks (through listener()).
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);

 private:
  class Listener;
  enum class EventKind : uint8_t {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit
  };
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
    bool held;  // its contacts went with a rebuild; waiting for the next step to touch again
    int64_t enteredStep;
    std::vector<b2Contact*> contacts;
  };

  uint32_t InterestOf(const Collider2D& c) const;
  void Capture(b2Contact* contact, bool flip, Event& e) const;
  /// Records the pair's exit (when somebody listens) and forgets the pair.
  void EndPair(size_t index, std::vector<Event>& target);
  void EndHeldPairs();
  void CollectStays();
  void Dispatch(std::vector<Event>& events, size_t& cursor);
  void DispatchOne(const Event& e);
  void DeliverTo(GameObject& go, const Event& e, const Collision2D* collision, Collider2D& otherCollider);
  Collision2D MakeCollision(const Event& e, bool sideA) const;

  PhysicsWorld& world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Pair> pairs_;
  std::unordered_map<uint64_t, size_t> pairIndex_;
  std::vector<Event> events_;
  size_t eventCursor_ = 0;
  std::vector<Event> immediate_;
  std::vector<uint64_t> lapsedKeys_;
  const Collider2D* rebuilding_ = nullptr;
  bool stepping_ = false;
  bool dispatching_ = false;
  bool flushingImmediate_ = false;
  bool clearing_ = false;
};

}  // namespace engine
