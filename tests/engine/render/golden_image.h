// Golden-image comparison for render tests. A golden is a small PNG under
// tests/golden/. A pixel is an outlier when a channel differs from the golden by
// more than kChannelTolerance 8-bit steps (the rounding a rasteriser may differ by;
// the renderer is bit-exact on one machine). Outliers are judged by where they sit,
// not by how many there are: rounding along edges leaves a few scattered pixels, a
// missing or changed shape leaves a patch. The picture fails when any 8-connected
// patch of outliers is larger than kMaxOutlierCluster pixels, or when the scattered
// ones add up to more than kOutlierFraction of the picture. On failure the actual
// picture and a difference map (red where a pixel is out of tolerance, the golden
// dimmed elsewhere) are written to BATHLINE_GOLDEN_OUT, else the test's temp dir, and
// the message names both paths.
//
// To regenerate goldens after an intended change, run the tests with
// BATHLINE_UPDATE_GOLDENS=1: each golden is rewritten from the picture and the
// test passes; look at the new PNGs before committing them (tests/golden/README.md).
#pragma once

#include <string>

#include "engine/render/image.h"

namespace engine::testing {

inline constexpr int kChannelTolerance = 2;
inline constexpr int kMaxOutlierCluster = 6;        // an eyebrow at 240 x 320 is 28 pixels
inline constexpr double kOutlierFraction = 0.0002;  // 15 scattered pixels of 240 x 320

/// Empty when the image matches tests/golden/<name>.png, else a description.
std::string CompareWithGolden(const Image& actual, const std::string& name);
std::string GoldenPath(const std::string& name);

}  // namespace engine::testing
