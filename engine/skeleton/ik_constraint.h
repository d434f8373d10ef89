// An inverse-kinematics constraint of a posed Skeleton: rotates one bone, or a
// parent/child pair (a leg), so that the chain's tip reaches the target bone's world
// position. Solved by Skeleton::UpdateWorldTransform after the bones' local pose is
// final; the solution goes into the bones' applied rotation, never into their local
// rotation, so the animated pose is not disturbed from frame to frame.
#pragma once

#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Bone;

class IkConstraint {
 public:
  IkConstraint(const IkConstraintData& data, std::vector<Bone*> bones, Bone& target)
      : mix(data.mix), bendDirection(data.bendDirection), data_(&data), bones_(std::move(bones)), target_(&target) {}

  const IkConstraintData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  const std::vector<Bone*>& bones() const { return bones_; }
  Bone& target() const { return *target_; }

  float mix;
  int bendDirection;

  /// Solves and rewrites the world matrices of the constrained bones. Their
  /// descendants are refreshed by the caller.
  void Apply();

 private:
  const IkConstraintData* data_;
  std::vector<Bone*> bones_;
  Bone* target_;
};

}  // namespace engine
