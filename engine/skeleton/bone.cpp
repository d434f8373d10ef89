/*
 * Resets a bone's local pose and derives its skeleton-space matrix from the parent's, so a parent
 * must be updated before its children.
 */
#include "engine/skeleton/bone.h"

#include <cmath>

namespace engine {

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

float Bone::worldRotation() const { return std::atan2(world_.b, world_.a) * Mathf::kRad2Deg; }

Vector2 Bone::WorldToParent(Vector2 world) const {
  // A root's parent frame is skeleton space itself.
  return parent_ ? parent_->world_.Inverse().MultiplyPoint(world) : world;
}

void Bone::UpdateWorld(float rotationDegrees) {
  appliedRotation_ = rotationDegrees;
  Matrix2D local = Matrix2D::TRS({x, y}, rotationDegrees, {scaleX, scaleY});
  world_ = parent_ ? parent_->world_ * local : local;
}

}  // namespace engine
