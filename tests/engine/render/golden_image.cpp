/*
 * Compares a rendered picture with a stored PNG and returns an empty string for a match, else the
 * reason as text. The cheap exits come first: rewriting the golden, a missing golden, a different
 * size. After that one pass over the pixels marks the outliers in a mask and paints the difference
 * map, a flood fill over the mask finds the largest patch, and both results are held against the
 * limits. Pictures for inspection are written only when a limit is exceeded.
 */
#include "golden_image.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine::testing {

std::string GoldenPath(const std::string& name) {
  return std::string(BATHLINE_SOURCE_ASSETS) + "/../tests/golden/" + name + ".png";
}

std::string CompareWithGolden(const Image& actual, const std::string& name) {
  const std::string path = GoldenPath(name);
  const char* update = std::getenv("BATHLINE_UPDATE_GOLDENS");
  // Unset, empty and "0" all mean compare; any other value rewrites the golden.
  if (update && *update && std::string(update) != "0") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return actual.WritePng(path) ? std::string() : "cannot write " + path;
  }
  Image golden;
  if (!Image::ReadPng(path, golden)) return "missing golden " + path + " (run with BATHLINE_UPDATE_GOLDENS=1)";
  // This has to precede the pixel loop, which reads the golden at offsets taken from the actual
  // picture.
  if (golden.width != actual.width || golden.height != actual.height)
    return fmt::format("size {}x{} differs from golden {}x{}", actual.width, actual.height, golden.width,
                       golden.height);
  Image diff(actual.width, actual.height);
  const int w = actual.width, h = actual.height;
  // One byte per pixel: 0 is within tolerance, 1 an outlier not yet visited, 2 an outlier already
  // counted in a patch.
  std::vector<uint8_t> outlier(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  long outliers = 0;
  int worst = 0;
  for (size_t i = 0; i < actual.pixels.size(); i += 3) {
    int d = 0;
    // The worst channel decides, not the sum: (10, 20, 30) against (10, 21, 35) gives 5, which is
    // over the tolerance of 2.
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(actual.pixels[i + c]) - int(golden.pixels[i + c])));
    worst = std::max(worst, d);
    if (d > kChannelTolerance) {
      ++outliers;
      outlier[i / 3] = 1;
      diff.pixels[i] = 255;
    } else {
      diff.pixels[i + 1] = static_cast<uint8_t>(golden.pixels[i + 1] / 4);
    }
  }
  // The largest 8-connected patch of outliers (flood fill over the mask).
  int largest = 0;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (outlier[static_cast<size_t>(start)] != 1) continue;
    int size = 0;
    stack.assign(1, start);
    // Pixels are marked when pushed, not when popped, so none enters the stack twice and size
    // counts each once.
    outlier[static_cast<size_t>(start)] = 2;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      ++size;
      const int px = p % w, py = p / w;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = px + dx, ny = py + dy;
          // Checked on x and y before they are joined into an index; otherwise x = -1 would wrap
          // to the end of the row above.
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          uint8_t& m = outlier[static_cast<size_t>(ny * w + nx)];
          if (m != 1) continue;
          m = 2;
          stack.push_back(ny * w + nx);
        }
    }
    largest = std::max(largest, size);
  }
  const long total = static_cast<long>(w) * h;
  // Both limits must hold. At 240 x 320 the fraction allows 15.36 pixels, so 15 scattered outliers
  // pass and 16 fail, while a single patch of 7 fails on its own.
  if (largest <= kMaxOutlierCluster && static_cast<double>(outliers) <= kOutlierFraction * static_cast<double>(total))
    return {};
  // The test's own temp dir (TEST_TMPDIR under ctest when set), so parallel runs
  // do not overwrite each other's pictures.
  const char* outDir = std::getenv("BATHLINE_GOLDEN_OUT");
  std::string dir = outDir && *outDir ? std::string(outDir) : ::testing::TempDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  actual.WritePng(dir + "/" + name + ".actual.png");
  diff.WritePng(dir + "/" + name + ".diff.png");
  return fmt::format(
      "{} of {} pixels differ by more than {} (worst {}), the largest patch has {} pixels; see {}/{}.actual.png and "
      "{}/{}.diff.png",
      outliers, total, kChannelTolerance, worst, largest, dir, name, dir, name);
}

}  // namespace engine::testing
