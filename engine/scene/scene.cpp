/*
 * Drives components through their life: ActivateComponent calls Awake once and then OnEnable,
 * RunStarts later calls Start, and a started component enters the per-frame lists that RunList
 * walks. lists_ holds the component and listSlots_ its index there, so removal only blanks an
 * entry and counts it in holes_; CompactList closes the gaps when no pass is running. Destroy
 * queues weak refs for FlushDestroys, which hands them to DestroyImmediate. For an object that
 * means marking the subtree, disabling it, calling OnDestroy, unlinking it and only then freeing
 * it. The finders walk down from roots_, while objects_ only owns.
 */
#include "engine/scene/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() {
  // The first scene built becomes the active one; a later one leaves active_ alone until SetActive
  // is called.
  if (!active_) active_ = this;
}

Scene::~Scene() {
  // Systems hear of the teardown while the objects still exist, and are freed only after them, so
  // OnDisable and OnDestroy can still reach a system.
  for (auto& s : systems_) s->OnSceneClear();
  while (!roots_.empty()) DestroyImmediate(roots_.back());
  routines_.StopAll();
  systems_.clear();
  if (active_ == this) active_ = nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* go = owned.get();
  // sceneIndex_ must match the object's position in objects_, because DisposeSubtree uses it to
  // find the owner without a search.
  go->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  // A new object is a root first, even with a parent given: SetParent treats a transform without a
  // parent as a root and reports it leaving through OnRootChanged.
  AddRoot(go);
  if (parent) go->transform().SetParent(parent, false);
  return go;
}

void Scene::AddRoot(GameObject* go) { roots_.push_back(go); }

void Scene::RemoveRoot(GameObject* go) {
  // Newest roots are removed most often (teardown runs back to front): search from the end.
  auto it = std::find(roots_.rbegin(), roots_.rend(), go);
  // A reverse iterator's base() points one element further on, hence the std::next. With roots A,
  // B, C and go = B, it.base() is C and std::next(it).base() is B.
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void Scene::EndBatch(GameObject* root) {
  if (batchDepth_ > 0) --batchDepth_;
  // With nested batches only the call that brings the depth back to 0 activates anything, and only
  // the tree under its own root.
  if (batchDepth_ == 0 && root && root->activeInHierarchy()) ActivateTree(root);
}

// Parents come before children, and an object's own components before those of its children.
void Scene::ActivateTree(GameObject* go) {
  // Components may be added or destroyed by the callbacks: walk by index.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->destroyRequested_) ActivateComponent(c);
    if (!go->activeInHierarchy()) return;  // a callback switched the object off
  }
  auto children = go->transform().children();
  for (Transform* child : children) {
    GameObject& cg = child->gameObject();
    // Checking activeSelf_ is enough, as the walk only descends from an active parent.
    if (cg.activeSelf_ && !cg.destroyRequested_) ActivateTree(&cg);
  }
}

void Scene::DeactivateTree(GameObject* go) {
  // Routines end with their object's activity (a disabled component keeps its own).
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    DeactivateComponent(c);
    // Called even where DeactivateComponent returned early: a disabled component may still have
    // routines, and those must end with the object.
    routines_.StopAllOf(c);
  }
  auto children = go->transform().children();
  for (Transform* child : children) {
    // A child that was itself switched off was already inactive, so its subtree has nothing left
    // to disable.
    if (child->gameObject().activeSelf_) DeactivateTree(&child->gameObject());
  }
}

// Awake depends only on the object being activated, not on enabled_, so a disabled component is
// awoken too but gets no OnEnable. Both awoken_ and running_ are set before their callback, so a
// nested activation from inside it does not call it twice.
void Scene::ActivateComponent(Component* c) {
  if (c->destroyRequested_ && c->awoken_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->IsAlive() || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->running_ && !c->destroyRequested_) {
    c->running_ = true;
    // Per-frame lists take a component only once it has started, so their passes
    // need no per-component check.
    if (c->started_) Register(c);
    c->OnEnable();
    // Enabling, disabling and enabling again before RunStarts queues the component twice; the
    // second entry is skipped there because started_ is set by then.
    if (!c->started_) pendingStarts_.push_back(c);
  }
}

void Scene::DeactivateComponent(Component* c) {
  if (!c->running_) return;
  // Cleared before OnDisable, so a nested call from the callback returns at the check above.
  c->running_ = false;
  Unregister(c);
  c->OnDisable();
}

void Scene::Register(Component* c) {
  for (int list = 0; list < 3; ++list) {
    uint32_t bit = list == kUpdateList  ? Component::kCallbackUpdate
                   : list == kFixedList ? Component::kCallbackFixedUpdate
                                        : Component::kCallbackLateUpdate;
    // A slot of 0 or more means already listed, which makes repeated calls harmless. RunStarts
    // relies on it: if Start disables and enables its own component, that has already registered
    // it.
    if ((c->callbackMask_ & bit) == 0 || c->listSlots_[list] >= 0) continue;
    const ComponentSteps& steps = *c->kind_->steps;
    void (*step)(Component&) = list == kUpdateList  ? steps.update
                               : list == kFixedList ? steps.fixedUpdate
                                                    : steps.lateUpdate;
    c->listSlots_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back({c, step});
  }
}

void Scene::Unregister(Component* c) {
  for (int list = 0; list < 3; ++list) {
    int slot = c->listSlots_[list];
    if (slot < 0) continue;
    // Blanked, not erased: erasing would shift later entries, making their listSlots_ wrong and a
    // running pass skip one.
    lists_[list][static_cast<size_t>(slot)].component = nullptr;
    c->listSlots_[list] = -1;
    ++holes_[list];
  }
}

// Closes the gaps in place and keeps the order. Entries A, null, B become A, B, and B's slot goes
// from 2 to 1. Must not run during a pass, whose index would then point at another entry.
void Scene::CompactList(int which) {
  auto& list = lists_[which];
  size_t out = 0;
  for (const StepEntry& e : list) {
    if (!e.component) continue;
    e.component->listSlots_[which] = static_cast<int>(out);
    list[out++] = e;
  }
  list.resize(out);
  holes_[which] = 0;
}

template <int Which>
void Scene::RunList() {
  ++iterating_;
  auto& list = lists_[Which];
  const size_t count = list.size();  // components added during the pass wait a frame
  // Walks by index and does not touch e after the call, since a step may register components and
  // so move the list's storage.
  for (size_t i = 0; i < count; ++i) {
    const StepEntry& e = list[i];
    if (e.component) e.step(*e.component);
  }
  --iterating_;
  // A pass started inside another leaves its holes alone; they wait until a later compaction with
  // iterating_ at 0.
  if (iterating_ == 0 && holes_[Which] > 0) CompactList(Which);
}

void Scene::CompactSparseLists() {
  // Compacting on every destroy would make tearing down n objects cost n^2.
  if (iterating_ > 0) return;
  for (int i = 0; i < 3; ++i) {
    // Compacts only above 16 holes and when more than a quarter of the list is holes: with 100
    // entries, 25 holes stay and 26 are compacted. Smaller numbers wait for the end of the list's
    // own pass.
    if (holes_[i] > 16 && static_cast<size_t>(holes_[i]) * 4 > lists_[i].size()) CompactList(i);
  }
}

void Scene::RunStarts() {
  // Start may enable further components; they start in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    // A component disabled before its Start is dropped here without loss: started_ is still false,
    // so enabling it later queues it again.
    if (!c || c->started_ || !c->running_) continue;
    // Set before Start, so that enabling the component from inside Start registers it directly and
    // does not queue it again.
    c->started_ = true;
    c->Start();
    if (c->running_) Register(c);
  }
  pendingStarts_.clear();
}

void Scene::RunFixedUpdate() { RunList<kFixedList>(); }
void Scene::RunUpdate() { RunList<kUpdateList>(); }
void Scene::RunLateUpdate() { RunList<kLateList>(); }

void Scene::Destroy(GameObject* go) {
  if (!go || go->destroyRequested_) return;
  // destroyRequested_ stays false until the flush, so one object can be queued twice; the first
  // entry destroys it and the second ref then reads empty.
  pendingDestroyObjects_.emplace_back(go);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  pendingDestroyComponents_.emplace_back(component);
}

void Scene::FlushDestroys() {
  // OnDestroy may ask for more destruction; keep going until nothing is pending.
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    // The queue is moved to a local first, so that requests made by the callbacks go to the member
    // and wait for the next round without disturbing this loop.
    auto components = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (auto& ref : components) {
      if (Component* c = ref.Get()) DestroyImmediate(c);
    }
    auto objects = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    for (auto& ref : objects) {
      if (GameObject* go = ref.Get()) DestroyImmediate(go);
    }
  }
}

// OnDisable comes before OnDestroy, and a component that was never awoken gets no OnDestroy. After
// the erase c is freed and must not be used.
void Scene::DestroyImmediate(Component* c) {
  if (!c || c->destroyRequested_) return;
  GameObject* go = c->gameObject_;
  DeactivateComponent(c);
  c->destroyRequested_ = true;
  if (c->awoken_) c->OnDestroy();
  routines_.StopAllOf(c);
  // Repeated after DeactivateComponent in case OnDisable led to a new registration; an entry left
  // behind would point at freed memory.
  Unregister(c);
  ForgetPendingStart(c);
  auto& comps = go->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
  CompactSparseLists();
}

void Scene::ForgetPendingStart(Component* c) {
  if (c->started_) return;
  // Entries are nulled because RunStarts may be walking the queue by index, and the loop does not
  // stop at the first match because a component can be queued more than once.
  for (Component*& p : pendingStarts_) {
    if (p == c) p = nullptr;
  }
}

// Marks only the objects; components have their own flag, which DestroySubtree sets just before
// OnDestroy.
void Scene::MarkDoomed(GameObject* go) {
  go->destroyRequested_ = true;
  for (Transform* child : go->transform().children()) MarkDoomed(&child->gameObject());
}

void Scene::DestroySubtree(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Skips a component whose own destruction is already under way, so that it gets OnDestroy
    // once.
    if (c->destroyRequested_) continue;
    c->destroyRequested_ = true;
    if (c->awoken_) c->OnDestroy();
    routines_.StopAllOf(c);
    Unregister(c);
    ForgetPendingStart(c);
  }
  auto children = go->transform().children();
  for (Transform* child : children) DestroySubtree(&child->gameObject());
}

// Works from the leaves up, since the last step frees go and its child list with it. Links inside
// the subtree are not undone; the caller has cut its top off already.
void Scene::DisposeSubtree(GameObject* go) {
  auto children = go->transform().children();
  for (Transform* child : children) DisposeSubtree(&child->gameObject());
  go->transform_.MarkDead();
  for (auto& c : go->components_) c->MarkDead();
  go->MarkDead();
  go->components_.clear();
  // Order of objects_ is not observable (finding walks the hierarchy), so swap-remove.
  size_t index = go->sceneIndex_;
  // With objects A, B, C and A leaving, C moves to index 0 and has its sceneIndex_ set to 0 before
  // the last element, now A, is dropped.
  if (index < objects_.size() && objects_[index].get() == go) {
    if (index + 1 != objects_.size()) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
  }
}

void Scene::DestroyImmediate(GameObject* go) {
  if (!go || go->destroyRequested_) return;
  // Marked first, so that what OnDisable triggers (a trigger exit, a message) skips
  // the objects on their way out, as it skips inactive ones.
  MarkDoomed(go);
  // OnDisable runs over the whole subtree, then OnDestroy, and memory is freed last, so a callback
  // can still reach other objects of the tree. An inactive tree has been through OnDisable before.
  if (go->activeInHierarchy()) DeactivateTree(go);
  DestroySubtree(go);
  // Unlink from the hierarchy before the memory goes.
  Transform& t = go->transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else {
    RemoveRoot(go);
  }
  DisposeSubtree(go);
  CompactSparseLists();
}

void Scene::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark sits on the root, the only place UnloadNonPersistent looks, so the whole tree around
  // go survives.
  go->transform().root()->gameObject().persistent_ = true;
}

void Scene::UnloadNonPersistent() {
  std::vector<GameObject*> doomed;
  for (GameObject* root : roots_) {
    if (!root->persistent_) doomed.push_back(root);
  }
  // roots_ shrinks as objects are destroyed, so the roots are collected first. They are held as
  // refs because one root's callbacks may destroy another.
  std::vector<Ref<GameObject>> refs(doomed.begin(), doomed.end());
  for (auto& r : refs) {
    if (GameObject* go = r.Get()) DestroyImmediate(go);
  }
}

GameObject* Scene::FindByName(GameObject* go, std::string_view name) const {
  if (!go->activeSelf_) return nullptr;
  if (go->name() == name) return go;
  for (Transform* child : go->transform().children()) {
    if (GameObject* found = FindByName(&child->gameObject(), name)) return found;
  }
  return nullptr;
}

// A name without a slash searches the hierarchy depth first. With one, "/A/B/C" and "A/B/C" mean
// the same: root A, then "B/C" below it. "/A" leaves the rest empty, which gives the root itself.
GameObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    bool fromRoot = nameOrPath.front() == '/';
    if (fromRoot) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (GameObject* root : roots_) {
      if (root->name() != first || !root->activeSelf_) continue;
      Transform* t = root->transform().Find(rest);
      // Transform::Find ignores activity, so it is checked here; on a miss the search goes on with
      // the next root of the same name.
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* root : roots_) {
    if (GameObject* found = FindByName(root, nameOrPath)) return found;
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (!go->activeSelf_) continue;
    if (go->tag() == tag) out.push_back(go);
    // Pushed in reverse so that they pop in hierarchy order: root A with children a1, a2 and root
    // B gives A, a1, a2, B.
    const auto& kids = go->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

void Scene::BroadcastQuit() {
  // Handlers may destroy objects: gather weak handles first.
  std::vector<Ref<Component>> targets;
  for (auto& o : objects_) {
    for (auto& c : o->components_) {
      // Disabled components are told too, as long as they were awoken; BroadcastPause takes only
      // running ones.
      if (c->awoken_) targets.emplace_back(c.get());
    }
  }
  for (auto& r : targets) {
    if (Component* c = r.Get()) c->OnApplicationQuit();
  }
}

void Scene::BroadcastPause(bool paused) {
  std::vector<Ref<Component>> targets;
  for (auto& o : objects_) {
    for (auto& c : o->components_) {
      if (c->running_) targets.emplace_back(c.get());
    }
  }
  for (auto& r : targets) {
    if (Component* c = r.Get()) c->OnApplicationPause(paused);
  }
}

}  // namespace engine
