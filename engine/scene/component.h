// Base of all behaviour attached to a GameObject. The scene calls the virtual steps
// in this order: Awake (once, when the object is first active), OnEnable, Start (once,
// before the first FixedUpdate or Update), then per physics step FixedUpdate and the
// contact callbacks, per frame Update and LateUpdate; OnDisable when the component or
// its object stops being active; OnDestroy once at the end. Override the steps as
// public members: the scene skips Update/FixedUpdate/LateUpdate for components whose
// type does not override them, so an idle component costs nothing per frame.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collision2D;
class Collider2D;
class Component;

/// The per-frame steps of one concrete component type as plain functions, so that a
/// frame pass calls them from its own dense list without first reading each
/// component's virtual table; null where the type does not override the step.
struct ComponentSteps {
  uint32_t callbackMask = 0;
  void (*fixedUpdate)(Component&) = nullptr;
  void (*update)(Component&) = nullptr;
  void (*lateUpdate)(Component&) = nullptr;
};

/// A type name with the steps of the concrete type it names; one shared copy each.
struct ComponentKind {
  std::string name;
  const ComponentSteps* steps = nullptr;
  static const ComponentKind* Intern(std::string_view name, const ComponentSteps& steps);
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  /// It stops when the object is deactivated or the component destroyed, not when
  /// the component is only disabled (see routine.h). Returns an invalid handle (and
  /// logs a warning) when the object is inactive or the component destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  /// Components come from size-class slabs, so the components a frame visits lie
  /// close together in memory however they were created.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Contacts, dispatched after the physics step to every component of both objects.
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  /// The registered type name (templates), "Component" for components made in code.
  const std::string& typeName() const { return kind_->name; }
  const ComponentKind& kind() const { return *kind_; }

  // Which per-frame steps the concrete type overrides (bit set of kCallback*).
  static constexpr uint32_t kCallbackUpdate = 1u << 0;
  static constexpr uint32_t kCallbackFixedUpdate = 1u << 1;
  static constexpr uint32_t kCallbackLateUpdate = 1u << 2;
  // Contact steps: the physics world records and dispatches contact events only for
  // objects with a component that overrides the matching step.
  static constexpr uint32_t kCallbackCollisionEnter = 1u << 3;
  static constexpr uint32_t kCallbackCollisionStay = 1u << 4;
  static constexpr uint32_t kCallbackCollisionExit = 1u << 5;
  static constexpr uint32_t kCallbackTriggerEnter = 1u << 6;
  static constexpr uint32_t kCallbackTriggerStay = 1u << 7;
  static constexpr uint32_t kCallbackTriggerExit = 1u << 8;
  uint32_t callbackMask() const { return callbackMask_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;
  // Laid out small on purpose (one 64-byte line with the base): the per-frame passes
  // touch every component, so their footprint is the loop's cost.
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // OnEnable ran and OnDisable has not
  bool destroyRequested_ = false;
  uint16_t callbackMask_ = 0;  // 9 bits in use; fits the padding before routineCount_
  int routineCount_ = 0;
  int listSlots_[3] = {-1, -1, -1};
  GameObject* gameObject_ = nullptr;
  const ComponentKind* kind_ = nullptr;  // interned: one per type name and concrete type
};

/// Which per-frame steps T overrides, found at compile time: a member pointer taken
/// through T has the base's type exactly when T does not declare its own.
template <typename T>
constexpr uint32_t CallbackMaskOf() {
  uint32_t mask = 0;
  if constexpr (!requires {
                  { &T::Update } -> std::same_as<void (Component::*)()>;
                })
    mask |= Component::kCallbackUpdate;
  if constexpr (!requires {
                  { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
                })
    mask |= Component::kCallbackFixedUpdate;
  if constexpr (!requires {
                  { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
                })
    mask |= Component::kCallbackLateUpdate;
  using CollisionStep = void (Component::*)(const Collision2D&);
  using TriggerStep = void (Component::*)(Collider2D&);
  if constexpr (!requires {
                  { &T::OnCollisionEnter2D } -> std::same_as<CollisionStep>;
                })
    mask |= Component::kCallbackCollisionEnter;
  if constexpr (!requires {
                  { &T::OnCollisionStay2D } -> std::same_as<CollisionStep>;
                })
    mask |= Component::kCallbackCollisionStay;
  if constexpr (!requires {
                  { &T::OnCollisionExit2D } -> std::same_as<CollisionStep>;
                })
    mask |= Component::kCallbackCollisionExit;
  if constexpr (!requires {
                  { &T::OnTriggerEnter2D } -> std::same_as<TriggerStep>;
                })
    mask |= Component::kCallbackTriggerEnter;
  if constexpr (!requires {
                  { &T::OnTriggerStay2D } -> std::same_as<TriggerStep>;
                })
    mask |= Component::kCallbackTriggerStay;
  if constexpr (!requires {
                  { &T::OnTriggerExit2D } -> std::same_as<TriggerStep>;
                })
    mask |= Component::kCallbackTriggerExit;
  return mask;
}

/// The steps of T. The calls are qualified, hence direct: a component added as T is
/// exactly a T, so T's own step is its final override.
template <typename T>
const ComponentSteps& StepsOf() {
  static constexpr uint32_t mask = CallbackMaskOf<T>();
  static constexpr ComponentSteps steps{
      mask,
      (mask & Component::kCallbackFixedUpdate) ? +[](Component& c) { static_cast<T&>(c).T::FixedUpdate(); } : nullptr,
      (mask & Component::kCallbackUpdate) ? +[](Component& c) { static_cast<T&>(c).T::Update(); } : nullptr,
      (mask & Component::kCallbackLateUpdate) ? +[](Component& c) { static_cast<T&>(c).T::LateUpdate(); } : nullptr,
  };
  return steps;
}

/// c as a T, or null. A final T is recognised by its steps table, one pointer
/// comparison, where a dynamic_cast would compare type names on every miss (a drop
/// asking each neighbour whether it is a drop does this thousands of times a step).
template <typename T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
    return c->kind().steps == &StepsOf<T>() ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine

#include "engine/scene/game_object.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
