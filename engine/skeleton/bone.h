// One bone of a posed Skeleton: its local pose (written by animations and by game code
// such as foot placement) and its world matrix in skeleton space (the space of the
// owning object's Transform). Skeleton::UpdateWorldTransform recomputes the matrices.
#pragma once

#include "engine/math/matrix2d.h"
#include "engine/math/vector2.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { SetToSetupPose(); }

  const BoneData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  Bone* parent() const { return parent_; }

  // Local pose relative to the parent: units, degrees, factors.
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;

  void SetToSetupPose();
  Vector2 localPosition() const { return {x, y}; }
  void SetLocalPosition(Vector2 p) {
    x = p.x;
    y = p.y;
  }

  /// Rotation used for the last world transform: the local rotation, or the IK
  /// solution when a constraint moved this bone (degrees).
  float appliedRotation() const { return appliedRotation_; }
  /// Skeleton-space matrix of this bone, as of the last UpdateWorldTransform.
  const Matrix2D& world() const { return world_; }
  Vector2 worldPosition() const { return {world_.tx, world_.ty}; }
  /// World direction of the bone's x axis, degrees.
  float worldRotation() const;
  Vector2 LocalToWorld(Vector2 local) const { return world_.MultiplyPoint(local); }
  /// A skeleton-space point in this bone's frame.
  Vector2 WorldToLocal(Vector2 world) const { return world_.Inverse().MultiplyPoint(world); }
  /// A skeleton-space point in the parent's frame: what to write into x, y to put this
  /// bone's origin there.
  Vector2 WorldToParent(Vector2 world) const;

 private:
  friend class Skeleton;
  friend class IkConstraint;
  void UpdateWorld(float rotationDegrees);

  const BoneData* data_;
  Bone* parent_;
  float appliedRotation_ = 0.0f;
  Matrix2D world_{};
};

}  // namespace engine
