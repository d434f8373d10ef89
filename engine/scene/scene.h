// The world of live objects: owns every GameObject, the routine scheduler and the
// scene systems (physics, rendering, tweens, ...), and runs the per-frame component
// phases that the FrameLoop calls. One Scene is "active" at a time; game code
// reaches it through Scene::Active().
//
// Lifetime rules: Destroy is deferred to the end of the frame (FlushDestroys);
// DestroyImmediate runs now. Destroying calls OnDisable (if running) and then
// OnDestroy on every component of the subtree, after which every Ref to them reads
// empty. Objects marked DontDestroyOnLoad survive UnloadNonPersistent.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_system.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Active() { return active_; }
  static void SetActive(Scene* scene) { active_ = scene; }

  /// A new active object at the world origin (or under parent, at its origin).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  void Destroy(GameObject* go);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* component);
  /// Marks the root of go to survive UnloadNonPersistent.
  void DontDestroyOnLoad(GameObject* go);
  /// A scene change: destroys every root not marked DontDestroyOnLoad.
  void UnloadNonPersistent();

  /// Active object by name (hierarchy order), or by "Root/Child" path from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  RoutineScheduler& routines() { return routines_; }

  template <typename T>
  T* AddSystem(std::unique_ptr<T> system);
  template <typename T>
  T* GetSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  /// While a batch is open, new components are not awoken; EndBatch awakens and
  /// enables the whole tree under root in hierarchy order (template instantiation).
  void BeginBatch() { ++batchDepth_; }
  void EndBatch(GameObject* root);

  // Frame phases, called by the FrameLoop in this order each frame.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroys();
  /// Calls OnApplicationQuit / OnApplicationPause on every live component.
  void BroadcastQuit();
  void BroadcastPause(bool paused);

 private:
  friend class GameObject;
  friend class Component;
  enum ListIndex { kUpdateList = 0, kFixedList = 1, kLateList = 2 };

  void ActivateTree(GameObject* go);
  void DeactivateTree(GameObject* go);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  template <int Which>
  void RunList();
  void CompactList(int which);
  void CompactSparseLists();
  void MarkDoomed(GameObject* go);
  void DestroySubtree(GameObject* go);
  void ForgetPendingStart(Component* c);
  void DisposeSubtree(GameObject* go);
  void RemoveRoot(GameObject* go);
  void AddRoot(GameObject* go);
  template <typename T>
  void Collect(GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly) const;
  GameObject* FindByName(GameObject* go, std::string_view name) const;

  static inline Scene* active_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // One entry per component that overrides the list's step: the step's function
  // beside its component, so a pass reads only this list until it calls.
  struct StepEntry {
    Component* component;
    void (*step)(Component&);
  };
  std::vector<StepEntry> lists_[3];
  int holes_[3] = {0, 0, 0};
  int iterating_ = 0;
  int batchDepth_ = 0;
  std::vector<Component*> pendingStarts_;  // destroyed ones are nulled out
  std::vector<Ref<GameObject>> pendingDestroyObjects_;
  std::vector<Ref<Component>> pendingDestroyComponents_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
};

template <typename T>
void Scene::Collect(GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly) const {
  if (!includeInactive && !go->activeSelf()) return;
  for (const auto& c : go->components()) {
    if (auto* t = ComponentCast<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : go->transform().children()) {
    Collect(&child->gameObject(), includeInactive, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* root : roots_) {
    Collect(root, includeInactive, out, true);
    if (!out.empty()) return out.front();
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* root : roots_) Collect(root, includeInactive, out, false);
  return out;
}

template <typename T>
T* Scene::AddSystem(std::unique_ptr<T> system) {
  T* raw = system.get();
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
  return raw;
}

template <typename T>
T* Scene::GetSystem() const {
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  }
  return nullptr;
}

}  // namespace engine
