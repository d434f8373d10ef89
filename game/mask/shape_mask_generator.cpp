/*
 * Builds the mask on the CPU: the outline is sampled in the caller's coordinates, scaled to
 * pixels, filled by scan line and then feathered. Fill and feathering share one row-major vector,
 * where pixel (x, y) sits at x + y * textureWidth, so its size must match the two texture sizes.
 * Filling has to come first, because feathering finds the interior by an alpha near 0. A run also
 * changes the component: it clears maskColor's alpha, raises a too small texture size and keeps a
 * copy of the result.
 */
#include "game/mask/shape_mask_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace {
float Dist(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

std::vector<engine::Vector2> ShapeMaskGenerator::GenerateDiscretePoints() const {
  std::vector<engine::Vector2> out;
  const size_t n = customShapePoints.size();
  if (n <= 1) return out;
  const int segments = std::max(bezierSegments, 1);
  for (size_t i = 0; i < n; ++i) {
    const ShapePoint& p = customShapePoints[i];
    const engine::Vector2 q = customShapePoints[(i + 1) % n].position;
    out.push_back(p.position);
    if (p.pointType != PointType::Bezier) continue;
    // t = 0 is the corner already pushed, so s starts at 1. The last step lands on the next
    // corner, which then appears twice; the zero-length edge this makes gives no crossing in
    // FillPolygon.
    for (int s = 1; s <= segments; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(segments);
      const float u = 1.0f - t;
      out.push_back(p.position * (u * u) + p.controlPoint * (2.0f * t * u) + q * (t * t));
    }
  }
  return out;
}

std::vector<engine::Color> ShapeMaskGenerator::GenerateMaskPixels(engine::Vector2 centre, engine::Vector2 extents) {
  maskColor.a = 0.0f;
  // A size below one pixel (a broken setting) is raised to one rather than refused.
  textureWidth = std::max(textureWidth, 1);
  textureHeight = std::max(textureHeight, 1);
  std::vector<engine::Color> pixels(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight),
                                    engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
  if (customShapePoints.size() > 2) {
    if (extents.x <= 0.0f || extents.y <= 0.0f) {
      engine::Log::Error("ShapeMaskGenerator: the masked area has no size");
    } else {
      std::vector<engine::Vector2> points = GenerateDiscretePoints();
      const engine::Vector2 low = centre - extents;
      for (engine::Vector2& p : points) {
        // With low.x = -2, extents.x = 2 and 512 pixels, x = 1 lands at 3 / 4 * 512 = 384, while x
        // = 2 gives 512 and is held at 511.
        p.x = std::clamp((p.x - low.x) / (2.0f * extents.x) * static_cast<float>(textureWidth), 0.0f,
                         static_cast<float>(textureWidth - 1));
        p.y = std::clamp((p.y - low.y) / (2.0f * extents.y) * static_cast<float>(textureHeight), 0.0f,
                         static_cast<float>(textureHeight - 1));
      }
      FillPolygon(points, pixels);
      if (maskFeather > 0.0f) FeatherEdges(pixels);
    }
  }
  _maskTexture = pixels;
  return pixels;
}

void ShapeMaskGenerator::FillPolygon(const std::vector<engine::Vector2>& points,
                                     std::vector<engine::Color>& pixels) const {
  if (points.size() < 3) return;
  float minY = points[0].y, maxY = points[0].y;
  for (const auto& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const size_t n = points.size();
  std::vector<float> crossings;
  for (int y = static_cast<int>(minY); static_cast<float>(y) <= maxY; ++y) {
    if (y < 0 || y >= textureHeight) continue;
    const float fy = static_cast<float>(y);
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const engine::Vector2 a = points[i];
      const engine::Vector2 b = points[(i + 1) % n];
      // The half-open test counts a corner once where the outline passes through the row, and a
      // tip twice or not at all, so crossings come in pairs. It also rejects horizontal edges,
      // which keeps b.y - a.y from being 0. An edge from (0, 0) to (10, 20) crosses row 5 at 2.5.
      if ((fy >= a.y && fy < b.y) || (fy < a.y && fy >= b.y))
        crossings.push_back(a.x + (fy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Crossings 3, 7, 12 and 15 fill columns 3 to 7 and 12 to 15, both ends included.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const int from = std::clamp(static_cast<int>(crossings[k]), 0, textureWidth - 1);
      const int to = std::clamp(static_cast<int>(crossings[k + 1]), 0, textureWidth - 1);
      for (int x = from; x <= to; ++x) pixels[static_cast<size_t>(x + y * textureWidth)] = maskColor;
    }
  }
}

void ShapeMaskGenerator::FeatherEdges(std::vector<engine::Color>& pixels) const {
  // Alpha is read from the copy, so a pixel already feathered cannot be taken for interior.
  const std::vector<engine::Color> copy = pixels;
  const int w = textureWidth, h = textureHeight;
  const int reach = static_cast<int>(maskFeather);
  auto alpha = [&](int x, int y) { return copy[static_cast<size_t>(x + y * w)].a; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y) <= 0.99f) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && alpha(nx, ny) < 0.01f) edge = true;
        }
      if (!edge) continue;
      // At a feather of 5, a pixel beside the interior gets 1 / 5 = 0.2 and one touching it by a
      // corner alone about 0.28.
      float d = maskFeather;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || alpha(nx, ny) >= 0.01f) continue;
          d = std::min(d, std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
        }
      pixels[static_cast<size_t>(x + y * w)].a = std::clamp(d / maskFeather, 0.0f, 1.0f);
    }
  }
}

std::vector<engine::Vector2> ShapeMaskGenerator::RemoveDuplicatePoints(const std::vector<engine::Vector2>& points,
                                                                      float tolerance) {
  std::vector<engine::Vector2> kept;
  for (const auto& p : points) {
    // Points are compared with the kept ones, not the dropped ones: at tolerance 1, points at 0,
    // 0.75 and 1.5 on a line keep the first and the last.
    const bool near = std::any_of(kept.begin(), kept.end(), [&](engine::Vector2 k) { return Dist(k, p) <= tolerance; });
    if (!near) kept.push_back(p);
  }
  return kept;
}
