/*
 * Turns Box2D's contact callbacks into engine events in two phases. During the step the listener
 * feeds OnBegin and OnEnd, which keep one Pair per two colliders and append enters and exits to
 * events_; EndStep then ends held pairs and adds stays. DispatchStep delivers that list
 * afterwards, while exits caused between steps go to immediate_ and wait for FlushImmediate. The
 * calls must therefore run as BeginStep, the Box2D step, EndStep, DispatchStep. pairIndex_ maps a
 * pair's key to its position in pairs_, so a removal has to update both.
 */
#include "engine/physics/contact_recorder.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// The smaller slot fills the upper 32 bits, so both orders give one key: slots 7 and 3, or 3 and
// 7, give (3 << 32) | 7.
uint64_t PairKey(int slotA, int slotB) {
  auto lo = static_cast<uint64_t>(static_cast<uint32_t>(std::min(slotA, slotB)));
  auto hi = static_cast<uint64_t>(static_cast<uint32_t>(std::max(slotA, slotB)));
  return (lo << 32) | hi;
}
Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }

uint32_t EnterBit(bool sensor) {
  return sensor ? Component::kCallbackTriggerEnter : Component::kCallbackCollisionEnter;
}
uint32_t StayBit(bool sensor) { return sensor ? Component::kCallbackTriggerStay : Component::kCallbackCollisionStay; }
uint32_t ExitBit(bool sensor) { return sensor ? Component::kCallbackTriggerExit : Component::kCallbackCollisionExit; }
}  // namespace

// Records only; never touches the scene (it runs inside the Box2D step).
class ContactRecorder::Listener final : public b2ContactListener {
 public:
  explicit Listener(ContactRecorder& r) : r_(r) {}
  void BeginContact(b2Contact* contact) override { r_.OnBegin(contact); }
  void EndContact(b2Contact* contact) override { r_.OnEnd(contact); }

 private:
  ContactRecorder& r_;
};

ContactRecorder::ContactRecorder(PhysicsWorld& world) : world_(world), listener_(std::make_unique<Listener>(*this)) {}

// Defined here, where Listener is complete; unique_ptr could not delete the type the header only
// declares.
ContactRecorder::~ContactRecorder() = default;

b2ContactListener* ContactRecorder::listener() const { return listener_.get(); }

// Drops undelivered events but keeps pairs_, which OnEnd goes on shrinking as contacts end. Until
// SetClearing(false), OnBegin ignores new contacts and EndPair removes pairs without recording an
// exit.
void ContactRecorder::Clear() {
  clearing_ = true;
  events_.clear();
  immediate_.clear();
}

void ContactRecorder::ForgetCollider(const Collider2D* collider) {
  for (size_t i = pairs_.size(); i-- > 0;) {
    if (pairs_[i].a != collider && pairs_[i].b != collider) continue;
    pairIndex_.erase(pairs_[i].key);
    if (i + 1 != pairs_.size()) {
      pairs_[i] = std::move(pairs_.back());
      pairIndex_[pairs_[i].key] = i;
    }
    pairs_.pop_back();
  }
}

// Reads the same objects that DispatchOne delivers to: the collider's own and, if different, its
// body's. The mask is computed afresh on each call, so a handler added while a pair lives counts
// at its exit.
uint32_t ContactRecorder::InterestOf(const Collider2D& c) const {
  uint32_t mask = 0;
  const GameObject& go = c.gameObject();
  for (const auto& comp : go.components()) mask |= comp->callbackMask();
  const RigidBody2D* body = c.attachedRigidbody();
  if (body && &body->gameObject() != &go) {
    for (const auto& comp : body->gameObject().components()) mask |= comp->callbackMask();
  }
  return mask;
}

// ---------------------------------------------------------------- recording

void ContactRecorder::Capture(b2Contact* contact, bool flip, Event& e) const {
  const b2Manifold* m = contact->GetManifold();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  b2Body* bodyA = contact->GetFixtureA()->GetBody();
  b2Body* bodyB = contact->GetFixtureB()->GetBody();
  // With flip set, the contact's fixture A belongs to the pair's b. Swapping the bodies and
  // negating the normal together puts the record in pair order, with the normal running from a to
  // b.
  if (flip) std::swap(bodyA, bodyB);
  Vector2 n = V(wm.normal);
  if (flip) n = -n;
  // Points append to those already in the event, so all contacts of a pair share the limit of 8:
  // five contacts of two points each fill it after the fourth.
  for (int i = 0; i < m->pointCount && e.pointCount < Collision2D::kMaxContacts; ++i) {
    RawPoint& p = e.points[static_cast<size_t>(e.pointCount++)];
    p.point = V(wm.points[i]);
    p.normal = n;
    p.separation = wm.separations[i];
    p.normalImpulse = m->points[i].normalImpulse;
    p.tangentImpulse = m->points[i].tangentImpulse;
    p.velocityA = V(bodyA->GetLinearVelocityFromWorldPoint(wm.points[i]));
    p.velocityB = V(bodyB->GetLinearVelocityFromWorldPoint(wm.points[i]));
  }
  e.bodyVelocityA = V(bodyA->GetLinearVelocity());
  e.bodyVelocityB = V(bodyB->GetLinearVelocity());
}

void ContactRecorder::OnBegin(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = world_.ColliderAt(fa->GetUserData().pointer);
  Collider2D* b = world_.ColliderAt(fb->GetUserData().pointer);
  if (!a || !b || clearing_) return;
  const bool sensor = fa->IsSensor() || fb->IsSensor();
  const uint32_t interest = InterestOf(*a) | InterestOf(*b);
  const uint64_t key = PairKey(a->slot(), b->slot());
  auto it = pairIndex_.find(key);
  if (it != pairIndex_.end() && pairs_[it->second].held && pairs_[it->second].sensor != sensor) {
    // The rebuild turned a trigger solid or the other way round: a different pair.
    EndPair(it->second, stepping_ ? events_ : immediate_);
    // EndPair erased the entry this iterator pointed to; end() makes the code below create a fresh
    // pair, which enters anew.
    it = pairIndex_.end();
  }
  // A pair already recorded takes the contact even if its listeners have gone: with an incomplete
  // list, OnEnd would see the pair empty too early.
  if ((interest & (EnterBit(sensor) | StayBit(sensor) | ExitBit(sensor))) == 0 && it == pairIndex_.end()) return;

  Pair* pair;
  if (it == pairIndex_.end()) {
    // The lower slot becomes a, whichever fixture order Box2D reports. enteredStep starts at this
    // step even when nobody wants the enter, which keeps CollectStays from sending a stay in the
    // same step.
    Collider2D* first = a->slot() < b->slot() ? a : b;
    Collider2D* second = first == a ? b : a;
    pairIndex_.emplace(key, pairs_.size());
    pairs_.push_back(
        Pair{key, first, second, sensor, (interest & StayBit(sensor)) != 0, false, world_.stepCount(), {}});
    pair = &pairs_.back();
  } else {
    pair = &pairs_[it->second];
  }
  pair->contacts.push_back(contact);
  if (pair->held) {  // touching again after a rebuild: it never separated
    pair->held = false;
    return;
  }
  // Only a pair's first contact enters it; further fixtures that touch just lengthen the list
  // OnEnd has to empty.
  if (pair->contacts.size() != 1 || (interest & EnterBit(sensor)) == 0) return;
  pair->enteredStep = world_.stepCount();
  Event& e = events_.emplace_back();
  e.kind = sensor ? EventKind::TriggerEnter : EventKind::CollisionEnter;
  e.pairKey = key;
  e.a = pair->a;
  e.b = pair->b;
  if (!sensor) Capture(contact, pair->a != a, e);
}

void ContactRecorder::OnEnd(b2Contact* contact) {
  if (pairs_.empty()) return;  // nobody listens to any pair
  Collider2D* a = world_.ColliderAt(contact->GetFixtureA()->GetUserData().pointer);
  Collider2D* b = world_.ColliderAt(contact->GetFixtureB()->GetUserData().pointer);
  if (!a || !b) return;
  auto it = pairIndex_.find(PairKey(a->slot(), b->slot()));
  if (it == pairIndex_.end()) return;
  const size_t index = it->second;
  Pair& pair = pairs_[index];
  std::erase(pair.contacts, contact);
  if (!pair.contacts.empty()) return;
  if (rebuilding_ && (rebuilding_ == a || rebuilding_ == b) && !clearing_) {
    // Held until the next step shows whether the new fixtures still touch; sleeping
    // bodies would not be looked at, so both wake.
    pair.held = true;
    contact->GetFixtureA()->GetBody()->SetAwake(true);
    contact->GetFixtureB()->GetBody()->SetAwake(true);
    return;
  }
  EndPair(index, stepping_ ? events_ : immediate_);
}

// The target decides when the exit is delivered: events_ with the step, immediate_ at a flush. The
// last pair moves into the freed place and its index entry is corrected: with pairs 0 to 4, ending
// 1 moves pair 4 to 1. Loops that end pairs run backwards, so the moved pair is one they have
// already visited.
void ContactRecorder::EndPair(size_t index, std::vector<Event>& target) {
  Pair& pair = pairs_[index];
  const uint64_t key = pair.key;
  if (!clearing_ && ((InterestOf(*pair.a) | InterestOf(*pair.b)) & ExitBit(pair.sensor))) {
    Event& e = target.emplace_back();
    e.kind = pair.sensor ? EventKind::TriggerExit : EventKind::CollisionExit;
    e.pairKey = key;
    e.a = pair.a;
    e.b = pair.b;
    // A pair whose enter lapsed (its collider went before delivery) ends silently.
    if (&target == &immediate_ && std::find(lapsedKeys_.begin(), lapsedKeys_.end(), key) != lapsedKeys_.end()) {
      e.cancelled = true;
    }
  }
  pairIndex_.erase(key);
  if (index + 1 != pairs_.size()) {
    pairs_[index] = std::move(pairs_.back());
    pairIndex_[pairs_[index].key] = index;
  }
  pairs_.pop_back();
}

// OnBegin clears held on a new touch, so a pair still held here found no contact in this step. The
// exit goes to events_ by name because stepping_ is already false.
void ContactRecorder::EndHeldPairs() {
  for (size_t i = pairs_.size(); i-- > 0;) {
    if (pairs_[i].held && pairs_[i].contacts.empty()) EndPair(i, events_);
  }
}

// Held pairs end before stays are collected, so a pair that exits here sends no stay, and the
// stays come last in events_.
void ContactRecorder::EndStep() {
  stepping_ = false;
  EndHeldPairs();
  CollectStays();
}

void ContactRecorder::CollectStays() {
  const int64_t step = world_.stepCount();
  for (const Pair& pair : pairs_) {
    // A pair that entered in step 12 sends its first stay in step 13.
    if (!pair.wantsStay || pair.held || pair.enteredStep == step) continue;
    Event& e = events_.emplace_back();
    e.kind = pair.sensor ? EventKind::TriggerStay : EventKind::CollisionStay;
    e.pairKey = pair.key;
    e.a = pair.a;
    e.b = pair.b;
    if (pair.sensor) continue;
    for (b2Contact* c : pair.contacts) {
      Collider2D* ca = world_.ColliderAt(c->GetFixtureA()->GetUserData().pointer);
      Capture(c, ca != pair.a, e);
    }
  }
}

// ---------------------------------------------------------------- dispatch

void ContactRecorder::DispatchStep() {
  Dispatch(events_, eventCursor_);
  events_.clear();
  eventCursor_ = 0;
}

void ContactRecorder::FlushImmediate() {
  if (flushingImmediate_) return;  // the outer flush picks up what nested calls add
  flushingImmediate_ = true;
  // The size is read anew each round and the event is copied out, because handlers can cause exits
  // that append to immediate_ and reallocate it.
  for (size_t i = 0; i < immediate_.size(); ++i) {
    if (immediate_[i].cancelled) continue;
    Event e = immediate_[i];
    DispatchOne(e);
  }
  immediate_.clear();
  flushingImmediate_ = false;
}

void ContactRecorder::OnColliderGoing(Collider2D* going) {
  // Its held pairs have no Box2D contact left to end them: they end now.
  for (size_t i = pairs_.size(); i-- > 0;) {
    const Pair& p = pairs_[i];
    if (p.held && (p.a == going || p.b == going)) EndPair(i, immediate_);
  }
  if (!dispatching_) return;
  // Events of this step not yet delivered that involve the collider: a pair whose
  // enter is among them lapses entirely (its exit too); otherwise stays lapse and
  // exits are delivered now, while the collider still exists.
  auto involves = [going](const Event& e) { return e.a.Get() == going || e.b.Get() == going; };
  // Starts past the cursor, leaving the event now being delivered alone. Gathering the enters
  // first tells the second pass which exits to drop: if a pair's enter and exit both still wait,
  // neither is delivered; if only the exit waits, it moves to immediate_.
  for (size_t i = eventCursor_ + 1; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.cancelled || !involves(e)) continue;
    if (e.kind == EventKind::CollisionEnter || e.kind == EventKind::TriggerEnter) lapsedKeys_.push_back(e.pairKey);
  }
  for (size_t i = eventCursor_ + 1; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.cancelled || !involves(e)) continue;
    const bool lapsed = std::find(lapsedKeys_.begin(), lapsedKeys_.end(), e.pairKey) != lapsedKeys_.end();
    if (!lapsed && (e.kind == EventKind::CollisionExit || e.kind == EventKind::TriggerExit)) immediate_.push_back(e);
    // Marked rather than erased, since Dispatch is walking this list by index. Without the mark,
    // an exit copied to immediate_ would arrive twice.
    e.cancelled = true;
  }
}

// The cursor is passed by reference so that OnColliderGoing, reached from a handler, can tell
// which events are undelivered. lapsedKeys_ has to last until the loop ends, as EndPair uses it to
// silence exits of pairs whose enter was dropped.
void ContactRecorder::Dispatch(std::vector<Event>& events, size_t& cursor) {
  if (events.empty()) return;
  dispatching_ = true;
  for (cursor = 0; cursor < events.size(); ++cursor) {
    if (events[cursor].cancelled) continue;
    Event e = events[cursor];
    DispatchOne(e);
  }
  dispatching_ = false;
  lapsedKeys_.clear();
}

// Both Refs must be live, which DispatchOne checks first. Velocity is the other side's minus one's
// own: with a moving at (3, 0) and b at (1, 0), a receives (-2, 0) and b receives (2, 0).
Collision2D ContactRecorder::MakeCollision(const Event& e, bool sideA) const {
  Collider2D* self = sideA ? e.a.Get() : e.b.Get();
  Collider2D* other = sideA ? e.b.Get() : e.a.Get();
  std::array<ContactPoint2D, Collision2D::kMaxContacts> points{};
  for (int i = 0; i < e.pointCount; ++i) {
    const RawPoint& p = e.points[static_cast<size_t>(i)];
    ContactPoint2D& c = points[static_cast<size_t>(i)];
    c.point = p.point;
    // p.normal runs from a towards b; each side sees it pointing at itself.
    c.normal = sideA ? -p.normal : p.normal;
    c.separation = p.separation;
    c.normalImpulse = p.normalImpulse;
    c.tangentImpulse = p.tangentImpulse;
    c.relativeVelocity = sideA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.collider = other;
    c.otherCollider = self;
    c.rigidbody = other->attachedRigidbody();
    c.otherRigidbody = self->attachedRigidbody();
  }
  const Vector2 relative = sideA ? e.bodyVelocityB - e.bodyVelocityA : e.bodyVelocityA - e.bodyVelocityB;
  return Collision2D(other, self, other->attachedRigidbody(), self->attachedRigidbody(), relative, points.data(),
                     e.pointCount);
}

void ContactRecorder::DeliverTo(GameObject& go, const Event& e, const Collision2D* collision,
                                Collider2D& otherCollider) {
  // An inactive object, or one already asked to be destroyed, hears nothing, exits included.
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  uint32_t bit = 0;
  switch (e.kind) {
    case EventKind::CollisionEnter:
      bit = Component::kCallbackCollisionEnter;
      break;
    case EventKind::CollisionStay:
      bit = Component::kCallbackCollisionStay;
      break;
    case EventKind::CollisionExit:
      bit = Component::kCallbackCollisionExit;
      break;
    case EventKind::TriggerEnter:
      bit = Component::kCallbackTriggerEnter;
      break;
    case EventKind::TriggerStay:
      bit = Component::kCallbackTriggerStay;
      break;
    case EventKind::TriggerExit:
      bit = Component::kCallbackTriggerExit;
      break;
  }
  // Handlers may add or destroy components: take the receivers first, call them
  // while they, the object and both colliders are alive.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : go.components()) {
    if (c->callbackMask() & bit) receivers.emplace_back(c.get());
  }
  Ref<GameObject> self(&go);
  for (auto& ref : receivers) {
    Component* c = ref.Get();
    if (!c || !self || !go.activeInHierarchy() || !e.a || !e.b) continue;
    switch (e.kind) {
      case EventKind::CollisionEnter:
        c->OnCollisionEnter2D(*collision);
        break;
      case EventKind::CollisionStay:
        c->OnCollisionStay2D(*collision);
        break;
      case EventKind::CollisionExit:
        c->OnCollisionExit2D(*collision);
        break;
      case EventKind::TriggerEnter:
        c->OnTriggerEnter2D(otherCollider);
        break;
      case EventKind::TriggerStay:
        c->OnTriggerStay2D(otherCollider);
        break;
      case EventKind::TriggerExit:
        c->OnTriggerExit2D(otherCollider);
        break;
    }
  }
}

// Delivers to a's side, then b's. The Refs are read again for each side, so if a handler on a's
// side destroys either collider, b's side is not called.
void ContactRecorder::DispatchOne(const Event& e) {
  const bool isCollision =
      e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay || e.kind == EventKind::CollisionExit;
  for (int side = 0; side < 2; ++side) {
    Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
    Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
    if (!self || !other) return;
    const Collision2D collision = isCollision ? MakeCollision(e, side == 0) : Collision2D();
    GameObject& own = self->gameObject();
    RigidBody2D* body = self->attachedRigidbody();
    // Null when the body sits on the collider's own object, which would otherwise receive the
    // event twice. It is a Ref because the delivery to own may destroy the body's object.
    Ref<GameObject> bodyObject = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    DeliverTo(own, e, &collision, *other);
    if (GameObject* bo = bodyObject.Get()) {
      if (e.a && e.b) DeliverTo(*bo, e, &collision, *other);
    }
  }
}

}  // namespace engine
