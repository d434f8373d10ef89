// The strokes verify tries besides a level's hint: the simple ones made from the
// level's geometry, and the hint drawn a little off within the finger's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/drawing/stroke_library.h"

namespace game::test {
namespace {

using engine::Vector2;

StrokeLibrary::LevelGeometry TwoSourcesThreeCharacters() {
  StrokeLibrary::LevelGeometry g;
  g.view = engine::Rect(-5.4f, -9.6f, 10.8f, 19.2f);
  g.sources = {{-2.0f, 5.6f}, {3.0f, 7.0f}};
  g.characters = {{-4.0f, -5.6f}, {0.0f, -7.0f}, {5.2f, -3.0f}};
  return g;
}

TEST(StrokeLibraryTest, SimpleStrokesComeFromTheLevelsGeometryAndStayOnTheScreen) {
  const StrokeLibrary::LevelGeometry g = TwoSourcesThreeCharacters();
  const std::vector<StrokeLibrary::Entry> all = StrokeLibrary::Simple(g, 0.3f, 45);
  // 4 horizontals, a bowl per source, two walls per character, a diagonal per pair.
  ASSERT_EQ(all.size(), 4u + 2u + 6u + 6u);
  for (const StrokeLibrary::Entry& e : all) {
    ASSERT_GE(e.stroke.points.size(), 2u) << e.name;
    for (const StrokeFile::Point& p : e.stroke.points) {
      EXPECT_TRUE(g.view.Contains(p.position)) << e.name << " leaves the screen";
      EXPECT_NEAR(p.t * 45.0, std::round(p.t * 45.0), 1e-6) << e.name << ": one point per frame";
    }
    for (size_t i = 1; i < e.stroke.points.size(); ++i)
      EXPECT_LE(Vector2::Distance(e.stroke.points[i - 1].position, e.stroke.points[i].position), 0.3f + 1e-4f);
  }
  // Horizontals lie between the lowest character (-7) and the lowest source (5.6), across the view.
  for (int i = 0; i < 4; ++i) {
    const StrokeFile& s = all[i].stroke;
    const float y = s.points.front().position.y;
    EXPECT_GT(y, -7.0f);
    EXPECT_LT(y, 5.6f);
    EXPECT_FLOAT_EQ(s.points.back().position.y, y);
    EXPECT_GT(s.points.back().position.x - s.points.front().position.x, 9.0f);
  }
  // The bowl under the first source: centred under it, below it, lowest in the middle.
  const StrokeFile& bowl = all[4].stroke;
  EXPECT_EQ(all[4].name, "bowl under source 1");
  const Vector2 mid = bowl.points[bowl.points.size() / 2].position;
  EXPECT_NEAR(mid.x, -2.0f, 0.2f);
  EXPECT_LT(mid.y, bowl.points.front().position.y);
  EXPECT_LT(bowl.points.front().position.y, 5.6f);
  // Walls beside the third character stay on the screen (its right one is clamped to the edge).
  EXPECT_EQ(all[10].name, "wall left of character 3");
  EXPECT_FLOAT_EQ(all[10].stroke.points.front().position.x, 4.2f);
  EXPECT_FLOAT_EQ(all[11].stroke.points.front().position.x, 5.0f);
  // The diagonal from source 2 to character 1 starts under the one and ends above the other.
  const StrokeLibrary::Entry& diagonal = all[4 + 2 + 6 + 3];
  EXPECT_EQ(diagonal.name, "diagonal source 2 to character 1");
  EXPECT_NEAR(diagonal.stroke.points.front().position.x, 3.0f, 1e-4f);
  EXPECT_NEAR(diagonal.stroke.points.back().position.x, -4.0f, 1e-4f);
  EXPECT_GT(diagonal.stroke.points.back().position.y, -5.6f);
}

// With the obstacles known, a horizontal runs along each free stretch long enough, as a
// finger draws around a ledge: here a pillar in the middle and a short gap at the left.
TEST(StrokeLibraryTest, HorizontalsFollowTheFreeStretchesBetweenObstacles) {
  StrokeLibrary::LevelGeometry g;
  g.view = engine::Rect(-5.4f, -9.6f, 10.8f, 19.2f);
  g.sources = {{0.0f, 5.6f}};
  g.characters = {{-4.0f, -5.6f}};
  auto& o = g.obstacles;
  o.origin = g.view.Min();
  o.cols = 108;
  o.rows = 192;
  o.blocked.assign(static_cast<size_t>(o.cols * o.rows), 0);
  for (int r = 0; r < o.rows; ++r)
    for (int c = 0; c < o.cols; ++c) {
      const float x = o.origin.x + (c + 0.5f) * o.cell;
      if (std::fabs(x) < 0.3f || std::fabs(x + 4.0f) < 0.1f) o.blocked[static_cast<size_t>(r * o.cols + c)] = 1;
    }
  std::vector<StrokeLibrary::Entry> horizontals;
  for (StrokeLibrary::Entry& e : StrokeLibrary::Simple(g, 0.3f, 45))
    if (e.name.rfind("horizontal", 0) == 0) horizontals.push_back(e);
  // Per height: -3.9 .. -0.3 and 0.3 .. 5.0; the stretch left of x = -4 is too short.
  ASSERT_EQ(horizontals.size(), 2u * StrokeLibrary::kHorizontals);
  for (const StrokeLibrary::Entry& e : horizontals) {
    const float a = e.stroke.points.front().position.x, b = e.stroke.points.back().position.x;
    EXPECT_GE(b - a, StrokeLibrary::kMinSpan) << e.name;
    EXPECT_TRUE((a > -4.0f && b < -0.3f) || (a > 0.3f && b <= 5.0f)) << e.name;
    for (const StrokeFile::Point& p : e.stroke.points) EXPECT_FALSE(o.At(p.position)) << e.name;
  }
  EXPECT_NE(horizontals[0].name.find(" from x="), std::string::npos);
}

TEST(StrokeLibraryTest, ALevelWithoutSourcesOrCharactersStillGetsItsHorizontals) {
  StrokeLibrary::LevelGeometry g;
  g.view = engine::Rect(-5.4f, -9.6f, 10.8f, 19.2f);
  EXPECT_EQ(StrokeLibrary::Simple(g, 0.3f, 45).size(), 4u);
}

StrokeFile Line() { return StrokeLibrary::Trace({{-3.0f, 1.0f}, {3.0f, 2.0f}}, 0.3f, 45); }

TEST(StrokeLibraryTest, APerturbedStrokeRepeatsForItsSeedAndDiffersForAnother) {
  const StrokeFile a = StrokeLibrary::Perturbed(Line(), 7), b = StrokeLibrary::Perturbed(Line(), 7);
  const StrokeFile c = StrokeLibrary::Perturbed(Line(), 8);
  ASSERT_EQ(a.points.size(), Line().points.size());
  bool differs = false;
  for (size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].position, b.points[i].position);
    EXPECT_EQ(a.points[i].t, Line().points[i].t) << "times are kept";
    differs = differs || !(a.points[i].position == c.points[i].position);
  }
  EXPECT_TRUE(differs);
}

// Each kind of change alone stays within its bound, over many seeds.
TEST(StrokeLibraryTest, EachChangeOfAPerturbedStrokeStaysWithinItsBound) {
  const StrokeFile line = Line();
  const Vector2 along = line.points.back().position - line.points.front().position;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // Points alone: each moves by at most 0.1.
    const StrokeFile points = StrokeLibrary::Perturbed(line, seed, {0.1f, 0.0f, 0.0f});
    float largest = 0.0f;
    for (size_t i = 0; i < line.points.size(); ++i)
      largest = std::max(largest, Vector2::Distance(points.points[i].position, line.points[i].position));
    EXPECT_LE(largest, 0.1f + 1e-5f);
    EXPECT_GT(largest, 0.0f);
    // The shift alone: every point moves by the same vector, at most 0.15 long.
    const StrokeFile shifted = StrokeLibrary::Perturbed(line, seed, {0.0f, 0.15f, 0.0f});
    const Vector2 d = shifted.points[0].position - line.points[0].position;
    EXPECT_LE(d.Magnitude(), 0.15f + 1e-5f);
    for (size_t i = 0; i < line.points.size(); ++i)
      EXPECT_LT(Vector2::Distance(shifted.points[i].position - line.points[i].position, d), 1e-4f);
    // The turn alone: the shape is kept and turned by at most 3 degrees.
    const StrokeFile turned = StrokeLibrary::Perturbed(line, seed, {0.0f, 0.0f, 3.0f});
    const Vector2 turnedAlong = turned.points.back().position - turned.points.front().position;
    EXPECT_NEAR(turnedAlong.Magnitude(), along.Magnitude(), 1e-4f);
    const float degrees = Vector2::Angle(turnedAlong, along);
    EXPECT_LE(degrees, 3.0f + 0.01f);
  }
}

}  // namespace
}  // namespace game::test
