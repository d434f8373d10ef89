// Golden-image comparison for render tests. A golden is a small PNG under
// tests/golden/. A test passes when every pixel of the picture is within
// kChannelTolerance (per 8-bit channel) of the golden, except at most
// kOutlierFraction of the pixels (rasteriser rounding along edges may differ
// between SDL builds). On failure the actual picture and a difference map are
// written next to the build (BATHLINE_GOLDEN_OUT, default /tmp) for inspection.
//
// To regenerate goldens after an intended change, run the tests with
// BATHLINE_UPDATE_GOLDENS=1: each golden is rewritten from the picture and the
// test passes; look at the new PNGs before committing them.
#pragma once

#include <string>

#include "engine/render/image.h"

namespace engine::testing {

inline constexpr int kChannelTolerance = 12;
inline constexpr double kOutlierFraction = 0.004;

/// Empty when the image matches tests/golden/<name>.png, else a description.
std::string CompareWithGolden(const Image& actual, const std::string& name);
std::string GoldenPath(const std::string& name);

}  // namespace engine::testing
