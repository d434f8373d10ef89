/*
 * Derives an object's effective active state by walking up its parents, and hands changes to the
 * scene. SetActive and parent changes share one path: compare the state before and after, then let
 * the scene run the transition over the subtree.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// Runs before the members are destroyed, so a Ref to this object already reads empty while its
// components go; the base destructor would mark it only afterwards.
GameObject::~GameObject() { MarkDead(); }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so no
  // transition runs.
  bool was = activeInHierarchy();
  activeSelf_ = value;
  OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy) {
  bool now = activeInHierarchy();
  if (now == wasActiveInHierarchy || destroyRequested_) return;
  if (now) {
    scene_->ActivateTree(this);
  } else {
    scene_->DeactivateTree(this);
  }
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, std::string_view typeName,
                                            const ComponentSteps& steps) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->kind_ = ComponentKind::Intern(typeName.empty() ? std::string_view("Component") : typeName, steps);
  raw->callbackMask_ = static_cast<uint16_t>(steps.callbackMask);
  components_.push_back(std::move(component));
  // Comes last: activation can happen inside this call and must find the owner, kind and mask set.
  Attach(raw);
  return raw;
}

void GameObject::Attach(Component* component) {
  if (scene_->batchDepth_ > 0 || !activeInHierarchy()) return;
  scene_->ActivateComponent(component);
}

void GameObject::OnRootChanged(bool isRoot) {
  if (isRoot) {
    scene_->AddRoot(this);
  } else {
    scene_->RemoveRoot(this);
  }
}

int GameObject::RootIndex() const {
  const auto& roots = scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  return static_cast<int>(it - roots.begin());
}

void GameObject::SetRootIndex(int index) {
  auto& roots = scene_->roots_;
  // Removing first makes the index a position among the other roots: moving A to 2 in [A, B, C]
  // gives [B, C, A].
  std::erase(roots, this);
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, this);
}

}  // namespace engine
