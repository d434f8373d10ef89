// The shared, immutable description of a skeleton: bones (parent first), slots in draw
// order, skins with vector attachments, IK constraints and animations. Loaded once per
// file by SkeletonJson (usually through SkeletonDataCache) and shared by every Skeleton
// and AnimationState made from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/vector_attachment.h"

namespace engine {

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // index of the parent bone, -1 for a root
  // Setup pose, relative to the parent: units, degrees counter-clockwise, factors.
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  /// Distance from the bone's origin to its tip along its x axis (units); IK aims the tip.
  float length = 0.0f;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color = Color::White();  // setup colour, multiplies every shape of the attachment
  std::string attachment;        // setup attachment name; empty shows nothing
};

struct IkConstraintData {
  std::string name;
  /// One bone (aims its tip at the target) or two (parent then child: a limb).
  std::vector<int> bones;
  int target = -1;   // bone whose world position the chain reaches for
  float mix = 1.0f;  // 0 = animated pose only, 1 = fully solved
  /// +1 bends the joint counter-clockwise of the root-to-target line, -1 clockwise.
  int bendDirection = 1;
};

class Skin {
 public:
  std::string name;
  /// Attachment `name` for slot `slotIndex`, or nullptr.
  const VectorAttachment* Find(int slotIndex, std::string_view attachmentName) const;
  void Add(int slotIndex, VectorAttachment attachment);
  size_t size() const { return attachments_.size(); }

 private:
  std::map<std::pair<int, std::string>, VectorAttachment> attachments_;
};

class SkeletonData {
 public:
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;  // "default" is searched after the active skin
  std::vector<IkConstraintData> ikConstraints;
  std::vector<Animation> animations;

  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  const Skin* defaultSkin() const { return FindSkin("default"); }
  const Animation* FindAnimation(std::string_view name) const;
  const IkConstraintData* FindIkConstraint(std::string_view name) const;
};

}  // namespace engine
