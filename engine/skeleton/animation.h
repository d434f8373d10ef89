// One named skeletal animation: keyframe timelines for bone rotation, translation and
// scale and for slot colour and attachment, with linear, stepped or bezier easing
// between keys. Values are relative to the setup pose for bones (rotation added in
// degrees, translation added in units, scale multiplied) and absolute for slots.
// Loaded by SkeletonJson into SkeletonData; applied by AnimationState.
#pragma once

#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

class Skeleton;

/// Easing from one key to the next, on the fraction of the way between their times.
struct Curve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  /// Bezier control points (x in time fraction, y in value fraction), as in CSS.
  float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;

  static Curve Linear() { return {}; }
  static Curve Stepped() { return {Type::Stepped}; }
  static Curve Bezier(float x1, float y1, float x2, float y2) { return {Type::Bezier, x1, y1, x2, y2}; }
  /// Eased fraction for a time fraction t in [0, 1].
  float Apply(float t) const;
};

struct Keyframe {
  float time = 0.0f;  // seconds
  /// rotate: v[0] degrees; translate/scale: v[0], v[1]; colour: r, g, b, a.
  float v[4] = {0, 0, 0, 0};
  /// Attachment timelines: the attachment to show; empty hides the slot's picture.
  std::string name;
  Curve curve;  // easing towards the next key
};

struct Timeline {
  enum class Type { Rotate, Translate, Scale, Color, Attachment };
  Type type = Type::Rotate;
  int target = -1;             // bone index (rotate, translate, scale) or slot index (colour, attachment)
  std::vector<Keyframe> keys;  // sorted by time, at least one

  bool IsBoneTimeline() const { return type == Type::Rotate || type == Type::Translate || type == Type::Scale; }
};

class Animation {
 public:
  std::string name;
  /// Length in seconds (the last key's time unless the file states a longer one).
  float duration = 0.0f;
  std::vector<Timeline> timelines;

  /// Poses the skeleton at `time` seconds into the animation (clamped to the ends;
  /// the caller wraps looping time). alpha 1 replaces the keyed properties, lower
  /// values blend from their current value towards the animation's.
  void Apply(Skeleton& skeleton, float time, float alpha) const;
  /// Puts every property this animation keys back to its setup value.
  void ResetKeyedToSetup(Skeleton& skeleton) const;
  /// True when some timeline of this animation writes the same property as `t`.
  bool Keys(const Timeline& t) const;
};

}  // namespace engine
