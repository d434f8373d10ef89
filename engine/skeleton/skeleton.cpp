/*
 * Builds a posed skeleton from shared data and turns local poses into world matrices. Bones, slots
 * and constraints point into each other's vectors, so those vectors must not grow after
 * construction. Each world update first places the bones from their local rotation, then solves
 * the constraints one after another, so a later constraint sees the result of an earlier one.
 */
#include "engine/skeleton/skeleton.h"

#include "engine/core/log.h"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Reserved up front because a reallocation would leave the parent pointers taken below dangling;
  // slots_ needs the same for drawOrder_.
  bones_.reserve(data_->bones.size());
  // A parent has to come before its children in the data, since its address is taken while the
  // vector is being filled.
  for (const BoneData& b : data_->bones) bones_.emplace_back(b, b.parent >= 0 ? &bones_[b.parent] : nullptr);
  slots_.reserve(data_->slots.size());
  for (const SlotData& s : data_->slots) slots_.emplace_back(s, bones_[s.bone]);
  for (Slot& s : slots_) drawOrder_.push_back(&s);
  ik_.reserve(data_->ikConstraints.size());
  for (const IkConstraintData& c : data_->ikConstraints) {
    std::vector<Bone*> chain;
    for (int i : c.bones) chain.push_back(&bones_[i]);
    ik_.emplace_back(c, std::move(chain), bones_[c.target]);
  }
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  for (Bone& b : bones_)
    if (b.name() == name) return &b;
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
  for (Slot& s : slots_)
    if (s.name() == name) return &s;
  return nullptr;
}

IkConstraint* Skeleton::FindIkConstraint(std::string_view name) {
  for (IkConstraint& c : ik_)
    if (c.name() == name) return &c;
  return nullptr;
}

bool Skeleton::SetSkin(std::string_view name) {
  const Skin* next = nullptr;
  if (!name.empty() && name != "default") {
    next = data_->FindSkin(name);
    if (!next) {
      Log::Warning("skeleton {}: no skin \"{}\"", data_->name, name);
      return false;
    }
  }
  skin_ = next;
  for (Slot& s : slots_) {
    std::string current = s.attachmentName_;
    SetAttachment(s, current);
  }
  return true;
}

bool Skeleton::SetAttachment(Slot& slot, std::string_view name) {
  // The name is kept even if the lookup fails, so a later SetSkin can still find a picture for it.
  slot.attachmentName_ = std::string(name);
  slot.attachment_ = nullptr;
  if (name.empty()) return true;
  int index = slot.data().index;
  // The active skin wins, and the default skin fills in what it lacks.
  if (skin_) slot.attachment_ = skin_->Find(index, name);
  if (!slot.attachment_) {
    if (const Skin* def = data_->defaultSkin()) slot.attachment_ = def->Find(index, name);
  }
  return slot.attachment_ != nullptr;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
  for (IkConstraint& c : ik_) {
    c.mix = c.data().mix;
    c.bendDirection = c.data().bendDirection;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    drawOrder_[i] = &slots_[i];
    slots_[i].color = slots_[i].data().color;
    SetAttachment(slots_[i], slots_[i].data().attachment);
  }
}

void Skeleton::UpdateWorldTransform() {
  for (Bone& b : bones_) b.UpdateWorld(b.rotation);
  for (IkConstraint& c : ik_) {
    c.Apply();
    if (!c.bones().empty()) RefreshBelow(*c.bones().front());
  }
}

void Skeleton::RefreshBelow(const Bone& chainRoot) {
  // Bones are stored parent first, so one forward pass from the chain's root reaches
  // every descendant after its parent.
  size_t start = static_cast<size_t>(chainRoot.data().index) + 1;
  std::vector<bool> below(bones_.size(), false);
  below[chainRoot.data().index] = true;
  for (size_t i = start; i < bones_.size(); ++i) {
    int parent = bones_[i].data().parent;
    if (parent >= 0 && below[parent]) {
      below[i] = true;
      // The applied rotation is reused so that turns from earlier constraints survive. With chain
      // root 2, bone 3 (parent 2) and bone 5 (parent 3) are refreshed, while bone 4 (parent 0) is
      // skipped.
      bones_[i].UpdateWorld(bones_[i].appliedRotation());
    }
  }
}

}  // namespace engine
