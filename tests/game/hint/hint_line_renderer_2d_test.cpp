// The hint's dashed line: where the dashes of a piece fall, the phase carried into the
// next piece (straight or curved), skipped pieces, and a redraw replacing the dashes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/hint/hint_line_renderer_2d.h"
#include "tests/engine/engine_test.h"

namespace {

class HintLineRenderer2DTest : public engine::testing::EngineTest {
 protected:
  HintLineRenderer2DTest() {
    engine::Scene::SetActive(&scene);
    renderer = scene.CreateGameObject("Hint")->AddComponent<HintLineRenderer2D>();
  }
  /// Each dash as its [from, to] along the x axis.
  std::vector<std::pair<float, float>> DashesX() const {
    std::vector<std::pair<float, float>> out;
    for (const auto& line : renderer->lineRenderers()) out.emplace_back(line->GetPosition(0).x, line->GetPosition(1).x);
    return out;
  }
  static HintLineData2D Straight(std::vector<engine::Vector2> points, std::vector<std::pair<int, int>> pieces) {
    HintLineData2D data;
    data.points = std::move(points);
    for (auto [s, e] : pieces) data.lineSegments.push_back({s, e, false, 0.0f, SegmentType::Straight});
    return data;
  }

  engine::Scene scene;
  HintLineRenderer2D* renderer = nullptr;
};

TEST_F(HintLineRenderer2DTest, DashesOfAStraightPieceAndThePhaseCarriedIntoTheNext) {
  EXPECT_NEAR(renderer->CreateDashedLine({0, 0, 0}, {2, 0, 0}, false, 0.0f), 0.4f, 1e-5f);
  const auto dashes = DashesX();
  const std::vector<std::pair<float, float>> expected = {{0.0f, 0.5f}, {0.8f, 1.3f}, {1.6f, 2.0f}};
  ASSERT_EQ(dashes.size(), expected.size());
  for (size_t i = 0; i < dashes.size(); ++i) {
    EXPECT_NEAR(dashes[i].first, expected[i].first, 1e-5f) << i;
    EXPECT_NEAR(dashes[i].second, expected[i].second, 1e-5f) << i;
  }
  EXPECT_EQ(renderer->lineRenderers()[2]->gameObject().name(), "HintLine2D_Dash_2");

  // A whole hint of two pieces: the second starts 0.4 into the pattern.
  renderer->UpdateHintLines(Straight({{0, 0}, {2, 0}, {4, 0}}, {{0, 1}, {1, 2}}));
  const auto both = DashesX();
  ASSERT_EQ(both.size(), 5u);  // 3 + (0.4–0.9, 1.2–1.7)
  EXPECT_NEAR(both[3].first, 2.4f, 1e-5f) << "the pattern runs on across the joint";
  EXPECT_NEAR(both[3].second, 2.9f, 1e-5f);
  for (const auto& line : renderer->lineRenderers()) {
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->sortingOrder(), 10);
  }
}

TEST_F(HintLineRenderer2DTest, EmptyAndSkippedPiecesDrawNothingAndKeepThePattern) {
  EXPECT_NEAR(renderer->CreateDashedLine({1, 1, 0}, {1, 1, 0}, false, 1.0f), 0.2f, 1e-5f);
  EXPECT_TRUE(renderer->lineRenderers().empty());
  // A curve whose samples all coincide.
  const float phase =
      renderer->CreateBezierSegment({1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, false, SegmentType::Bezier3, 0.3f);
  EXPECT_NEAR(phase, 0.3f, 1e-5f);
  EXPECT_TRUE(renderer->lineRenderers().empty());

  // The middle piece names a point that does not exist; the last one is still drawn.
  renderer->UpdateHintLines(Straight({{0, 0}, {2, 0}, {4, 0}}, {{0, 1}, {1, 3}, {1, 2}}));
  EXPECT_EQ(renderer->lineRenderers().size(), 5u);
}

TEST_F(HintLineRenderer2DTest, ACurveCarriesItsPhaseAndARedrawLeavesOneSetOfDashes) {
  HintLineData2D data = Straight({{0, 0}, {4, 0}, {6, 0}}, {{0, 1}, {1, 2}});
  data.lineSegments[0].type = SegmentType::Bezier2;
  data.lineSegments[0].bezierControlPoint = {2, 0};  // a straight-shaped curve, 4 long
  renderer->UpdateHintLines(data);
  const size_t first = renderer->lineRenderers().size();
  const auto dashes = DashesX();
  // 4 = 5 periods of 0.8: the straight piece starts exactly on a new dash.
  float secondStart = 0.0f;
  for (const auto& d : dashes)
    if (d.first >= 4.0f - 1e-4f) {
      secondStart = d.first;
      break;
    }
  EXPECT_NEAR(secondStart, 4.0f, 2e-3f);
  renderer->UpdateHintLines(data);
  EXPECT_EQ(renderer->lineRenderers().size(), first);
  size_t children = 0;
  for (engine::Transform* c : renderer->transform().children()) children += c ? 1 : 0;
  EXPECT_EQ(children, first) << "the old dashes went at once";

  renderer->SetVisible(false);
  for (const auto& line : renderer->lineRenderers()) EXPECT_FALSE(line->enabled());
  renderer->ClearLine();
  EXPECT_TRUE(renderer->lineRenderers().empty());
}

}  // namespace
