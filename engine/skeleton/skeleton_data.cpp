/*
 * Looks up the parts of a skeleton by name: attachments through an ordered map, everything else by
 * a linear scan in which the first match wins. Returned pointers lead into the skeleton's own
 * containers and are valid only while those stay alive and unchanged.
 */
#include "engine/skeleton/skeleton_data.h"

#include "engine/render/art_atlas.h"

namespace engine {

const VectorAttachment* Skin::Find(int slotIndex, std::string_view attachmentName) const {
  auto it = attachments_.find({slotIndex, std::string(attachmentName)});
  return it == attachments_.end() ? nullptr : &it->second;
}

void Skin::Add(int slotIndex, VectorAttachment attachment) {
  // Copied before the insert below moves the attachment away.
  std::string key = attachment.name;
  // Replaces whatever id came in; SkeletonDrawer bypasses the atlas for id 0.
  attachment.artId = ArtAtlas::NewId();
  attachments_.insert_or_assign({slotIndex, std::move(key)}, std::move(attachment));
}

int SkeletonData::FindBoneIndex(std::string_view n) const {
  for (const BoneData& b : bones)
    if (b.name == n) return b.index;
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view n) const {
  for (const SlotData& s : slots)
    if (s.name == n) return s.index;
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view n) const {
  for (const Skin& s : skins)
    if (s.name == n) return &s;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view n) const {
  for (const Animation& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

const IkConstraintData* SkeletonData::FindIkConstraint(std::string_view n) const {
  for (const IkConstraintData& c : ikConstraints)
    if (c.name == n) return &c;
  return nullptr;
}

}  // namespace engine
