// One slot of a posed Skeleton: which bone it follows, its colour (multiplied into every
// shape of its attachment; alpha 0 hides it) and the attachment it shows. Game code
// changes the colour to reveal or tint parts (a bite bump turns opaque white).
#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Bone;

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

  const SlotData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  Bone& bone() const { return *bone_; }

  Color color = Color::White();

  const std::string& attachmentName() const { return attachmentName_; }
  /// The attachment shown, resolved in the skeleton's skin then the default skin;
  /// nullptr when the slot shows nothing.
  const VectorAttachment* attachment() const { return attachment_; }

 private:
  friend class Skeleton;
  const SlotData* data_;
  Bone* bone_;
  std::string attachmentName_;
  const VectorAttachment* attachment_ = nullptr;
};

}  // namespace engine
