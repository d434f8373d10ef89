// A posed instance of SkeletonData: bones with local pose and skeleton-space world
// matrices, slots with colour and attachment, the draw order, IK constraints and the
// active skin. AnimationState writes the pose; game code may write bone local values
// and slot colours too; UpdateWorldTransform turns the local pose into world matrices
// (solving IK) and must run after the last write before anything reads world values.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/ik_constraint.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/slot.h"

namespace engine {

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  /// Tint of the whole skeleton, multiplied with every slot colour.
  Color color = Color::White();

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  /// Slots back to front.
  const std::vector<Slot*>& drawOrder() const { return drawOrder_; }
  std::vector<IkConstraint>& ikConstraints() { return ik_; }

  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);
  IkConstraint* FindIkConstraint(std::string_view name);
  Bone* rootBone() { return bones_.empty() ? nullptr : &bones_.front(); }

  /// Switches the skin by name ("default" or empty clears it): every slot's current
  /// attachment is looked up again by name, first in the new skin. False (nothing
  /// changed) when no skin has that name.
  bool SetSkin(std::string_view name);
  const Skin* skin() const { return skin_; }

  /// Shows attachment `name` in the slot (empty hides it); false when no skin holds it
  /// (the slot then shows nothing).
  bool SetAttachment(Slot& slot, std::string_view name);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();

  /// Recomputes every bone's world matrix from the local pose, then solves the IK
  /// constraints in file order and refreshes the bones below each solved chain.
  void UpdateWorldTransform();

 private:
  void RefreshBelow(const Bone& chainEnd);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<Slot*> drawOrder_;
  std::vector<IkConstraint> ik_;
  const Skin* skin_ = nullptr;
};

}  // namespace engine
