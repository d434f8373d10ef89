// Golden-image comparison for render tests. A golden is a small PNG under
// tests/golden/. A test passes when every pixel of the picture is within
// kChannelTolerance (per 8-bit channel) of the golden, except at most
// kOutlierFraction of the pixels (rasteriser rounding along edges may differ
// between SDL builds). On failure the actual picture and a difference map (red
// where a pixel is out of tolerance, the golden dimmed elsewhere) are written to
// BATHLINE_GOLDEN_OUT, else the test's temp dir, and the message names both paths.
//
// To regenerate goldens after an intended change, run the tests with
// BATHLINE_UPDATE_GOLDENS=1: each golden is rewritten from the picture and the
// test passes; look at the new PNGs before committing them (tests/golden/README.md).
#pragma once

#include <string>

#include "engine/render/image.h"

namespace engine::testing {

inline constexpr int kChannelTolerance = 12;
inline constexpr double kOutlierFraction = 0.0005;  // 38 pixels of 240 x 320

/// Empty when the image matches tests/golden/<name>.png, else a description.
std::string CompareWithGolden(const Image& actual, const std::string& name);
std::string GoldenPath(const std::string& name);

}  // namespace engine::testing
