// The hint-line model: its editing operations, piece geometry and tracing, and the
// asset form with its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/json_reader.h"
#include "game/hint/hint_line_data_2d.h"

namespace {

using engine::Vector2;

// Checks a hint drawing made of points and of line pieces that refer to those points by index. The
// index link is why removing a point must also fix the pieces, and why a piece with a bad index
// has to be skipped when tracing. The tests edit a model directly, trace it into strokes, and send
// it through JSON and back. This helper supplies five unconnected points on the x axis, from (0,
// 0) to (4, 0).
HintLineData2D FivePoints() {
  HintLineData2D h;
  for (int i = 0; i < 5; ++i) h.AddPoint({static_cast<float>(i), 0.0f});
  return h;
}

TEST(HintLineData2D, RemovePointDropsItsPiecesAndRenumbersTheRest) {
  HintLineData2D h = FivePoints();
  h.ConnectPoints(0, 2);
  h.ConnectPoints(1, 3);
  h.ConnectPoints(3, 4);
  // Piece 0-2 loses an end and goes. Indexes above 2 move down by one, so 1-3 becomes 1-2 and 3-4
  // becomes 2-3.
  h.RemovePoint(2);
  ASSERT_EQ(h.points.size(), 4u);
  ASSERT_EQ(h.lineSegments.size(), 2u);
  EXPECT_EQ(h.lineSegments[0].startIndex, 1);
  EXPECT_EQ(h.lineSegments[0].endIndex, 2);
  EXPECT_EQ(h.lineSegments[1].startIndex, 2);
  EXPECT_EQ(h.lineSegments[1].endIndex, 3);
  EXPECT_EQ(h.points[2], (Vector2{3.0f, 0.0f})) << "the pieces keep pointing at the same points";
  h.RemovePoint(7);  // out of range: nothing
  EXPECT_EQ(h.points.size(), 4u);
}

TEST(HintLineData2D, ToggleConnectionOutOfRangeChangesNothing) {
  HintLineData2D h = FivePoints();
  h.ConnectPoints(0, 1);
  // With a single piece the valid index is 0, so -1 and 1 test both sides of the range.
  h.ToggleConnection(-1);
  h.ToggleConnection(1);
  EXPECT_TRUE(h.lineSegments[0].connected);
  h.ToggleConnection(0);
  EXPECT_FALSE(h.lineSegments[0].connected);
}

TEST(HintLineData2D, PiecesTraceTheirCurvesAndBadPiecesAreSkipped) {
  HintLineData2D h;
  h.points = {{0, 0}, {4, 0}, {0, 2}, {4, 2}};
  LineSegment2D cubic;
  cubic.startIndex = 0;
  cubic.endIndex = 1;
  cubic.type = SegmentType::Bezier3;  // both offsets zero: the straight segment
  LineSegment2D quad;
  quad.startIndex = 2;
  quad.endIndex = 3;
  quad.type = SegmentType::Bezier2;
  // The control point is an offset from the start: (0, 2) + (2, 2) = (2, 4).
  quad.bezierControlPoint = {2, 2};
  LineSegment2D broken;
  broken.startIndex = 1;
  // There are four points, so index 9 refers to nothing.
  broken.endIndex = 9;
  h.lineSegments = {cubic, quad, broken};
  const auto strokes = h.Trace(8);
  ASSERT_EQ(strokes.size(), 2u) << "two separate strokes; the broken piece is skipped";
  for (Vector2 p : strokes[0]) EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  EXPECT_EQ(strokes[0].front(), (Vector2{0, 0}));
  // The first stroke ends at point 1 and the second starts at point 2, so the two are not joined.
  EXPECT_EQ(strokes[0].back(), (Vector2{4, 0}));
  // B(0.5) = 0.25 S + 0.5 C + 0.25 E with C = (2, 4).
  EXPECT_NEAR(h.Evaluate(quad, 0.5f).y, 0.25f * 2 + 0.5f * 4 + 0.25f * 2, 1e-5f);
}

TEST(HintLineData2D, AssetFormRoundTripsAndBadAssetsNameTheirPath) {
  HintLineData2D h = FivePoints();
  h.ConnectPoints(0, 4);
  h.lineSegments[0].type = SegmentType::Bezier3;
  h.lineSegments[0].bezierControlPoint1 = {1, 2};
  engine::JsonReader ok("hint.json");
  auto back = HintLineData2D::FromJson(h.ToJson(), ok);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->points, h.points);
  EXPECT_EQ(back->lineSegments[0].type, SegmentType::Bezier3);
  EXPECT_EQ(back->lineSegments[0].bezierControlPoint1, (Vector2{1, 2}));

  struct Case {
    const char* json;
    const char* error;
  };
  for (const Case& c : {Case{R"({"points": [[0, 0], [1]]})", "hint.json: /points/1: expected a point [x, y]"},
                        Case{R"({"points": [[0, 1e30]]})", "hint.json: /points/0/1"},
                        Case{R"({"lineSegments": [{"type": "Spline"}]})", "hint.json: /lineSegments/0/type"},
                        Case{R"({"colour": 1})", "colour"}}) {
    SCOPED_TRACE(c.json);
    // A fresh reader for each case keeps FirstError from reporting an earlier case's error.
    engine::JsonReader r("hint.json", /*logErrors=*/false);
    EXPECT_FALSE(HintLineData2D::FromJson(nlohmann::json::parse(c.json), r).has_value());
    // A substring match lets a case give just the path, such as /points/0/1 for the second
    // coordinate of the first point.
    EXPECT_NE(r.FirstError().find(c.error), std::string::npos) << r.FirstError();
  }
}

}  // namespace
