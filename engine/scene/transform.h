// Position, rotation about z and scale of a GameObject, with parent/child links,
// sibling order and name paths. Local values are stored; world values are derived
// through a cached matrix that is invalidated down the subtree on every change.
// Rotations are in degrees, counter-clockwise. A negative scale mirrors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/math/vector3.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;

class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}

  GameObject& gameObject() const { return *gameObject_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Counts every change of any transform's parent in the process: what is derived
  /// from the shape of the hierarchy (a widget's rectangle) is kept while it holds.
  static uint64_t hierarchyVersion() { return hierarchyVersion_; }
  /// Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Finds a descendant by a "A/B/C" path relative to this transform (inactive ones too).
  Transform* Find(std::string_view path) const;
  /// The path from the root, "Root/Child/Leaf".
  std::string PathFromRoot() const;
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  /// Local rotation about z, degrees.
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return {0.0f, 0.0f, localRotation_}; }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(e.z); }

  // World pose.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  /// World rotation about z, degrees (mirroring parents flip the sense).
  float rotation() const;
  void SetRotation(float degrees);
  Vector3 eulerAngles() const { return {0.0f, 0.0f, rotation()}; }
  void SetEulerAngles(Vector3 e) { SetRotation(e.z); }
  /// Product of the scales up the chain (ignores shear, as engines do).
  Vector3 lossyScale() const;
  /// World direction of the local x and y axes (unit length).
  Vector2 right() const;
  Vector2 up() const;

  const Matrix2D& localToWorldMatrix() const;
  Matrix2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  /// Rotation only (no scale).
  Vector2 TransformDirection(Vector2 local) const;
  Vector2 InverseTransformDirection(Vector2 world) const;
  /// Rotation and scale, no translation.
  Vector2 TransformVector(Vector2 local) const;
  Vector2 InverseTransformVector(Vector2 world) const;

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }

  /// Set on every change of this transform or an ancestor; cleared by whoever
  /// watches (the physics sync clears it after reading).
  bool hasChanged = true;

 private:
  friend class GameObject;
  friend class Scene;
  void Invalidate();
  void UpdateCache() const;
  void DetachFromParent();

  GameObject* gameObject_;
  static inline uint64_t hierarchyVersion_ = 0;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  float localRotation_ = 0.0f;
  Vector3 localScale_{1.0f, 1.0f, 1.0f};

  mutable bool dirty_ = true;
  mutable Matrix2D world_{};
  mutable float worldRotation_ = 0.0f;
  mutable float worldZ_ = 0.0f;
  mutable float mirrorSign_ = 1.0f;
  mutable Vector3 lossyScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
