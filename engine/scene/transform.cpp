/*
 * Stores each node's local pose and derives its world pose on demand. Setters change local values
 * and call Invalidate, which marks the subtree dirty; world getters go through UpdateCache, which
 * refreshes the ancestors before the node itself. World setters convert into the parent's space
 * and store the result as local values. Position in x and y goes through a 2D matrix, while z is
 * simply added up along the parents.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Leaves the node neither a child nor a root, so SetParent must attach it again before anything
// else runs.
void Transform::DetachFromParent() {
  ++hierarchyVersion_;
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else {
    gameObject_->OnRootChanged(false);
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
  // World values are read before detaching, while the old parent still defines them.
  Vector3 worldPos = position();
  float worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = gameObject_->activeInHierarchy();

  DetachFromParent();
  parent_ = newParent;
  ++hierarchyVersion_;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    gameObject_->OnRootChanged(true);
  }
  if (worldPositionStays) {
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::One();
    // Guards against a parent scale of about zero: world scale 6 under parent scale 2 gives local
    // 3, but under 0 it stays 6.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    Invalidate();
    SetRotation(worldRot);
    SetPosition(worldPos);
  } else {
    Invalidate();
  }
  // Runs last, with the new parent in place, so the earlier state can be compared with the one
  // that holds now.
  gameObject_->OnHierarchyActiveMaybeChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_->RootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    gameObject_->SetRootIndex(index);
    return;
  }
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts positions without this node, as it was just erased. In A, B, C, moving A to 1
  // gives B, A, C, and any index above 2 means the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each part names a direct child. Empty parts are skipped, so "a//b" equals "a/b", and an empty
// path returns this transform. The first child with a matching name is taken without trying later
// ones of the same name. Inactive objects are found too.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

std::string Transform::PathFromRoot() const {
  std::string path = gameObject_->name();
  for (const Transform* p = parent_; p; p = p->parent_) path = p->gameObject().name() + "/" + path;
  return path;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

// Does not stop at nodes that are already dirty, because hasChanged has to be raised on them as
// well. The whole subtree is visited on each change.
void Transform::Invalidate() {
  hasChanged = true;
  dirty_ = true;
  for (Transform* child : children_) child->Invalidate();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Invalidate();
}

void Transform::UpdateCache() const {
  if (!dirty_) return;
  Matrix2D local = Matrix2D::TRS(localPosition_, localRotation_, localScale_);
  // One negative axis mirrors the node; two cancel out, as their product is positive.
  float localMirror = (localScale_.x * localScale_.y) < 0.0f ? -1.0f : 1.0f;
  if (parent_) {
    parent_->UpdateCache();
    world_ = parent_->world_ * local;
    // Under a mirrored parent a local turn runs the other way: parent at 30 degrees with sign -1
    // and local 10 gives 20.
    worldRotation_ = parent_->worldRotation_ + parent_->mirrorSign_ * localRotation_;
    mirrorSign_ = parent_->mirrorSign_ * localMirror;
    worldZ_ = parent_->worldZ_ + localPosition_.z;
    lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    mirrorSign_ = localMirror;
    worldZ_ = localPosition_.z;
    lossyScale_ = localScale_;
  }
  dirty_ = false;
}

const Matrix2D& Transform::localToWorldMatrix() const {
  UpdateCache();
  return world_;
}

Vector3 Transform::position() const {
  UpdateCache();
  return {world_.tx, world_.ty, worldZ_};
}

// Takes the point back through the parent's inverse matrix; z only needs the difference, so 7
// under a parent at 5 is stored as 2.
void Transform::SetPosition(Vector3 p) {
  if (parent_) {
    Vector2 local = parent_->localToWorldMatrix().Inverse().MultiplyPoint(Vector2{p.x, p.y});
    parent_->UpdateCache();
    localPosition_ = {local.x, local.y, p.z - parent_->worldZ_};
  } else {
    localPosition_ = p;
  }
  Invalidate();
}

float Transform::rotation() const {
  UpdateCache();
  return worldRotation_;
}

void Transform::SetRotation(float degrees) {
  if (parent_) {
    parent_->UpdateCache();
    // Undoes the sum in UpdateCache; the sign is 1 or -1 and so its own inverse. A target of 20
    // under a mirrored parent at 30 gives -1 * (20 - 30) = 10.
    localRotation_ = parent_->mirrorSign_ * (degrees - parent_->worldRotation_);
  } else {
    localRotation_ = degrees;
  }
  Invalidate();
}

Vector3 Transform::lossyScale() const {
  UpdateCache();
  return lossyScale_;
}

// Built from the rotation alone, so right and up do not flip when the node is mirrored.
Vector2 Transform::right() const { return Vector2::Rotate({1.0f, 0.0f}, rotation()); }
Vector2 Transform::up() const { return Vector2::Rotate({0.0f, 1.0f}, rotation()); }

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector2 w = localToWorldMatrix().MultiplyPoint(Vector2{local.x, local.y});
  // worldZ_ is current here because localToWorldMatrix has just refreshed the cache. The local z
  // is added without scaling.
  return {w.x, w.y, worldZ_ + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector2 l = localToWorldMatrix().Inverse().MultiplyPoint(Vector2{world.x, world.y});
  return {l.x, l.y, world.z - worldZ_};
}

// Directions are only rotated and keep their length; the two Vector variants below use the matrix,
// so scale applies to them.
Vector2 Transform::TransformDirection(Vector2 local) const { return Vector2::Rotate(local, rotation()); }
Vector2 Transform::InverseTransformDirection(Vector2 world) const { return Vector2::Rotate(world, -rotation()); }
Vector2 Transform::TransformVector(Vector2 local) const { return localToWorldMatrix().MultiplyVector(local); }
Vector2 Transform::InverseTransformVector(Vector2 world) const {
  return localToWorldMatrix().Inverse().MultiplyVector(world);
}

}  // namespace engine
