/*
 * Builds trial strokes from a level's geometry and randomised copies of an existing stroke. Simple
 * lays out polylines from the view, sources and characters, clamps them inside the edge margin and
 * hands each to Trace, which resamples it and leaves the timing to StrokeFile::FromPositions. The
 * obstacle grid is consulted for the horizontals alone; bowls, walls and diagonals are traced
 * straight through whatever it marks. Perturbed takes a finished stroke and changes positions but
 * not times. Nothing is stored between calls, so results follow from the arguments.
 */
#include "game/drawing/stroke_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// The bowl: how far under the source it hangs, its half width and its depth.
constexpr float kBowlBelow = 2.0f, kBowlHalfWidth = 1.6f, kBowlDepth = 0.5f;
// The wall beside a character: its distance and its extent below and above the character.
constexpr float kWallBeside = 1.0f, kWallBelow = 0.8f, kWallAbove = 3.0f;
// The diagonal starts under the source and ends above the character.
constexpr float kDiagonalBelowSource = 1.0f, kDiagonalAboveCharacter = 1.5f;
// Lines across the view keep this far from its edges, so the finger stays on the screen.
constexpr float kEdgeMargin = 0.4f;

// The format must take exactly one double; snprintf cuts the text at 63 characters instead of
// overrunning buf.
std::string Label(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, value);
  return buf;
}

// Uniform in [0, 1) from the generator's raw 32 bits: the same on every standard library.
double Unit(std::mt19937& rng) { return static_cast<double>(rng()) / 4294967296.0; }

// Uniform in the disc of the given radius.
engine::Vector2 InDisc(std::mt19937& rng, float radius) {
  // The square root spreads points evenly by area: a draw of 0.25 gives half the radius, and the
  // inner half-radius disc holds a quarter of the area. The radius is drawn before the angle, in
  // separate statements, which fixes the order of the draws.
  const double r = radius * std::sqrt(Unit(rng));
  const double a = 2.0 * M_PI * Unit(rng);
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

}  // namespace

bool StrokeLibrary::LevelGeometry::Obstacles::At(engine::Vector2 p) const {
  // Without a grid nothing blocks; the cell test also keeps the divisions below from dividing by
  // zero.
  if (blocked.empty() || cell <= 0.0f) return false;
  // Floor matters just left of or below the origin: an offset of -0.05 with cell 0.1 gives -1 and
  // is rejected, where a plain cast would give column 0.
  const int c = static_cast<int>(std::floor((p.x - origin.x) / cell));
  const int r = static_cast<int>(std::floor((p.y - origin.y) / cell));
  // Points outside the grid count as free.
  if (c < 0 || r < 0 || c >= cols || r >= rows) return false;
  return blocked[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] != 0;
}

StrokeFile StrokeLibrary::Trace(const std::vector<engine::Vector2>& polyline, float spacing, int frameRate) {
  std::vector<engine::Vector2> positions;
  // The lower bound keeps a zero or negative spacing out of the division below.
  const float step = std::max(spacing, 0.001f);
  for (size_t i = 0; i + 1 < polyline.size(); ++i) {
    const engine::Vector2 a = polyline[i], b = polyline[i + 1];
    // Rounding up keeps pieces no longer than step: length 1.0 at 0.3 gives 4 pieces of 0.25. At
    // least one piece is made even when both ends coincide.
    const int n = std::max(1, static_cast<int>(std::ceil(engine::Vector2::Distance(a, b) / step)));
    // Later segments skip k = 0, because their start is the end of the previous one and would hold
    // the finger still for a frame.
    for (int k = positions.empty() ? 0 : 1; k <= n; ++k) positions.push_back(a + (b - a) * (static_cast<float>(k) / n));
  }
  if (polyline.size() == 1) positions.push_back(polyline[0]);
  return StrokeFile::FromPositions(positions, frameRate);
}

std::vector<StrokeLibrary::Entry> StrokeLibrary::Simple(const LevelGeometry& level, float spacing, int frameRate) {
  std::vector<Entry> out;
  // std::clamp needs ordered bounds, so the view must be at least 0.8 wide and high.
  const float left = level.view.x + kEdgeMargin, right = level.view.x + level.view.width - kEdgeMargin;
  const float viewBottom = level.view.y + kEdgeMargin, viewTop = level.view.y + level.view.height - kEdgeMargin;
  auto clampY = [&](float y) { return std::clamp(y, viewBottom, viewTop); };

  // Horizontals between the lowest character and the lowest source (the band where a
  // barrier can catch water before it reaches anyone).
  float low = viewBottom, high = viewTop;
  if (!level.characters.empty()) {
    low = level.characters[0].y;
    for (engine::Vector2 c : level.characters) low = std::min(low, c.y);
  }
  if (!level.sources.empty()) {
    high = level.sources[0].y;
    for (engine::Vector2 s : level.sources) high = std::min(high, s.y);
  }
  // When the lowest source lies under the lowest character the band is turned over, so low stays
  // the smaller value.
  if (high <= low) std::swap(high, low);
  const StrokeLibrary::LevelGeometry::Obstacles& obstacles = level.obstacles;
  for (int i = 1; i <= kHorizontals; ++i) {
    // Dividing by one more than the count keeps the lines off both ends of the band: 0 to 5 gives
    // 1, 2, 3 and 4.
    const float y = clampY(low + (high - low) * static_cast<float>(i) / (kHorizontals + 1));
    if (obstacles.blocked.empty()) {
      out.push_back({Label("horizontal y=%.2f", y), Trace({{left, y}, {right, y}}, spacing, frameRate)});
      continue;
    }
    // A finger draws across the free stretches: a line is stopped where it meets a ledge.
    const float step = std::max(obstacles.cell * 0.5f, 0.02f);
    float runStart = left;
    bool inRun = false;
    // The pass beyond the right edge counts as blocked, which closes a run still open there before
    // the loop breaks.
    for (float x = left;; x += step) {
      const bool end = x > right;
      const bool free = !end && !obstacles.At({x, y});
      if (free && !inRun) {
        runStart = x;
        inRun = true;
      } else if (!free && inRun) {
        inRun = false;
        // The last free sample is x - step, and both ends are pulled in by one cell. With cell 0.1
        // and step 0.05, a run from 1.0 that meets a ledge at 3.0 becomes 1.1 to 2.85.
        const float a = runStart + obstacles.cell, b = x - step - obstacles.cell;
        if (b - a >= kMinSpan) {
          char label[96];
          std::snprintf(label, sizeof(label), "horizontal y=%.2f from x=%.2f to %.2f", y, a, b);
          out.push_back({label, Trace({{a, y}, {b, y}}, spacing, frameRate)});
        }
      }
      if (end) break;
    }
  }
  for (size_t s = 0; s < level.sources.size(); ++s) {
    const engine::Vector2 src = level.sources[s];
    std::vector<engine::Vector2> bowl;
    constexpr int kPieces = 8;
    for (int k = 0; k <= kPieces; ++k) {
      const float u = -1.0f + 2.0f * static_cast<float>(k) / kPieces;
      // A parabola, 2.0 under the source at the rims and 2.5 in the middle. Points are clamped
      // singly, so a bowl near an edge is flattened, not moved.
      bowl.push_back({std::clamp(src.x + u * kBowlHalfWidth, left, right),
                      clampY(src.y - kBowlBelow - kBowlDepth * (1.0f - u * u))});
    }
    out.push_back({"bowl under source " + std::to_string(s + 1), Trace(bowl, spacing, frameRate)});
  }
  for (size_t c = 0; c < level.characters.size(); ++c) {
    const engine::Vector2 ch = level.characters[c];
    for (int side : {-1, 1}) {
      const float x = std::clamp(ch.x + side * kWallBeside, left, right);
      out.push_back({std::string("wall ") + (side < 0 ? "left" : "right") + " of character " + std::to_string(c + 1),
                     Trace({{x, clampY(ch.y + kWallAbove)}, {x, clampY(ch.y - kWallBelow)}}, spacing, frameRate)});
    }
  }
  for (size_t s = 0; s < level.sources.size(); ++s)
    for (size_t c = 0; c < level.characters.size(); ++c) {
      // With the source less than 2.5 above the character, the unclamped line runs upwards.
      const engine::Vector2 from{level.sources[s].x, clampY(level.sources[s].y - kDiagonalBelowSource)};
      const engine::Vector2 to{level.characters[c].x, clampY(level.characters[c].y + kDiagonalAboveCharacter)};
      out.push_back({"diagonal source " + std::to_string(s + 1) + " to character " + std::to_string(c + 1),
                     Trace({from, to}, spacing, frameRate)});
    }
  return out;
}

StrokeFile StrokeLibrary::Perturbed(const StrokeFile& stroke, uint32_t seed, const Jitter& jitter) {
  StrokeFile out = stroke;
  // Returns before the division by the point count.
  if (out.points.empty()) return out;
  // Draws are consumed in order: two per point, one for the turn, two for the shift. Adding or
  // reordering one changes the stroke a seed gives.
  std::mt19937 rng(seed);
  engine::Vector2 centre;
  for (StrokeFile::Point& p : out.points) {
    p.position += InDisc(rng, jitter.point);
    centre += p.position;
  }
  centre = centre / static_cast<float>(out.points.size());
  // Maps [0, 1) to [-1, 1): a draw of 0.75 with turnDeg 3 turns by 1.5 degrees.
  const double turn = (2.0 * Unit(rng) - 1.0) * jitter.turnDeg * M_PI / 180.0;
  const engine::Vector2 shift = InDisc(rng, jitter.shift);
  const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
  for (StrokeFile::Point& p : out.points) {
    const engine::Vector2 d = p.position - centre;
    p.position = centre + engine::Vector2{d.x * c - d.y * s, d.x * s + d.y * c} + shift;
  }
  return out;
}

