// Test helper: a tiny skeleton written inline, so that each suite states exactly the
// bones, slots and keys its checks depend on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/skeleton/skeleton_json.h"

namespace engine::test {

/// A two-bone arm ("upper" 1 unit, "lower" 1 unit long) under "root", a free "target"
/// bone, a slot "dot" on "lower", and animations:
///   "once"  1.0 s, rotates "upper" from 0 to 90 degrees;
///   "loop"  0.5 s, moves "upper" up by 1 unit and back;
///   "tint"  0.5 s, keys the colour of "dot" (red);
///   "hold"  0.25 s, keys nothing but its length.
inline const char* kArmSkeleton = R"({
  "name": "arm",
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "length": 1},
    {"name": "lower", "parent": "upper", "x": 1, "length": 1},
    {"name": "target", "parent": "root", "x": 1, "y": 1}
  ],
  "slots": [{"name": "dot", "bone": "lower", "color": "#FFFFFF", "attachment": "dot"}],
  "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target", "mix": 0}],
  "skins": {"default": {"dot": {
    "dot": {"shapes": [{"type": "circle", "x": 0.5, "y": 0, "r": 0.25, "fill": "#00FF00"}]},
    "big": {"shapes": [{"type": "circle", "x": 0.5, "y": 0, "r": 0.5, "fill": "#0000FF"}]}}}},
  "animations": {
    "once": {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "loop": {"bones": {"upper": {"translate": [{"time": 0, "y": 0}, {"time": 0.25, "y": 1}, {"time": 0.5, "y": 0}]}}},
    "tint": {"slots": {"dot": {"color": [{"time": 0, "color": "#FF0000"}, {"time": 0.5, "color": "#FF0000"}]}}},
    "hold": {"duration": 0.25}
  }
})";

inline std::shared_ptr<SkeletonData> ArmData() {
  std::string error;
  auto data = SkeletonJson::Parse(kArmSkeleton, "arm", &error);
  EXPECT_TRUE(data) << error;
  return data;
}

}  // namespace engine::test
