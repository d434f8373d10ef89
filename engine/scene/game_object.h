// A named object in a Scene: tag, layer, active flag, one Transform and a list of
// components it owns. Created and destroyed through its Scene (Scene::CreateGameObject,
// Scene::Destroy); components are added with AddComponent<T>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class Component;
struct ComponentSteps;
class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++layerChanges_;
  }
  /// Layer changes of all objects so far: lets physics keep layers cached until one moves.
  static uint64_t layerChanges() { return layerChanges_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Activates or deactivates this object; OnEnable/OnDisable run down the subtree
  /// for every component whose effective state changes.
  void SetActive(bool value);

  /// Adds a component; on an active object it is awoken and enabled at once.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  /// Adds an already built component (templates); steps as from StepsOf<T>() for its
  /// exact type.
  Component* AddComponentInstance(std::unique_ptr<Component> component, std::string_view typeName,
                                  const ComponentSteps& steps);

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  /// Depth-first in hierarchy order, this object first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  void OnRootChanged(bool isRoot);
  int RootIndex() const;
  void SetRootIndex(int index);
  /// Runs enable/disable transitions after the parent chain changed.
  void OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy);
  void Attach(Component* component);
  template <typename T>
  static void CollectInChildren(const Transform& t, bool includeInactive, std::vector<T*>& out, bool firstOnly);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool persistent_ = false;
  size_t sceneIndex_ = 0;  // slot in the scene's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/scene/component.h"

namespace engine {

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  AddComponentInstance(std::move(owned), {}, StepsOf<T>());
  return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyRequested_) continue;
    if (auto* t = ComponentCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroyRequested_) continue;
    if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename T>
void GameObject::CollectInChildren(const Transform& t, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
  const GameObject& go = t.gameObject();
  if (!includeInactive && !go.activeInHierarchy()) return;
  for (const auto& c : go.components_) {
    if (c->destroyRequested_) continue;
    if (auto* typed = ComponentCast<T>(c.get())) {
      out.push_back(typed);
      if (firstOnly) return;
    }
  }
  for (Transform* child : t.children()) {
    CollectInChildren(*child, includeInactive, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(transform_, includeInactive, out, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(transform_, includeInactive, out, false);
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
