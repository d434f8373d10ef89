// The hint guide of a level: its path from the hint pieces, the pointer walking it and
// opening the hint pop-up, and the first stroke stopping it for good.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/hint/hint_out.h"
#include "tests/game/flow/game_session.h"

namespace game::test {
namespace {

// Each piece is given as start index, end index and type. The indices refer to points and are not
// checked here, so a case can hold a bad one on purpose.
HintLineData2D Hint(std::vector<engine::Vector2> points, std::vector<std::tuple<int, int, SegmentType>> pieces) {
  HintLineData2D data;
  data.points = std::move(points);
  for (auto [s, e, type] : pieces) data.lineSegments.push_back({s, e, false, 0.0f, type});
  return data;
}

class HintOutTest : public GameSession {
 protected:
  HintOut* MakeGuide(HintLineData2D data) {
    engine::GameObject* go = scene().CreateGameObject("HintOut");
    // The child is made before the component is added, and the data is set before another frame
    // runs, so the guide starts out complete.
    scene().CreateGameObject("Object", &go->transform());
    auto* guide = go->AddComponent<HintOut>();
    guide->SetHintLineData(std::move(data));
    return guide;
  }
};

TEST_F(HintOutTest, ThePathHasEachJointOnceAndTenPointsPerCurve) {
  StartToStartPanel();
  using T = SegmentType;
  struct Case {
    HintLineData2D hint;
    size_t points;
  };
  // Two joined straight pieces share their joint: 2 + 2 - 1 = 3 points. A curve gives its start
  // point and ten more, 11. In the last case index 2 lies outside a list of two points, so only
  // the curve counts.
  const Case cases[] = {
      {Hint({{0, 0}, {1, 0}}, {{0, 1, T::Straight}}), 2},
      {Hint({{0, 0}, {1, 0}, {2, 1}}, {{0, 1, T::Straight}, {1, 2, T::Straight}}), 3},
      {Hint({{0, 0}, {3, 0}}, {{0, 1, T::Bezier3}}), 11},
      {Hint({{0, 0}, {1, 0}, {5, 5}}, {{0, 1, T::Straight}, {2, 0, T::Straight}}), 4},  // not joined: both ends
      {Hint({{0, 0}, {1, 0}}, {{0, 2, T::Straight}, {0, 1, T::Bezier2}}), 11},          // a bad piece is skipped
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    HintOut* guide = MakeGuide(cases[i].hint);
    guide->GetPathPoints();
    EXPECT_EQ(guide->pathPoints.size(), cases[i].points) << "case " << i;
  }
}

TEST_F(HintOutTest, ThePointerWalksThePathAndTheFirstStrokeStopsItForGood) {
  StartToStartPanel();
  PlayFirstLevel();
  HintOut* guide = MakeGuide(Hint({{-2, 0}, {2, 0}}, {{0, 1, SegmentType::Straight}}));
  guide->moveSpeed = 1.0f;
  Run(1);
  // The limit is in frames, 45 to the second, so the pop-up gets about one second to open.
  RunUntil([this] { return Shown("TipsPanel"); }, 45);  // opened without a video
  RunSeconds(1.5f);
  EXPECT_TRUE(guide->moving());
  RunSeconds(1.0f);
  EXPECT_TRUE(log.Contains("Path completed!"));
  EXPECT_NEAR(guide->transform().position().x, 2.0f, 1e-4f);

  // The event is sent directly, without drawing. No frame runs before the three checks below, so
  // the guide must stop within the event itself.
  EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierStarted, 0.0f);
  EXPECT_FALSE(guide->guiding());
  EXPECT_FALSE(guide->isNeedShow);
  EXPECT_FLOAT_EQ(guide->moveObject->transform().localScale().x, 0.0f);
  // Seven seconds is longer than the whole first walk took, which leaves time for a second round
  // to show itself.
  RunSeconds(7.0f);
  EXPECT_FALSE(guide->moving()) << "the guide does not come back";
}

TEST_F(HintOutTest, AStrokeDuringTheFirstSecondStopsTheGuideBeforeItMoves) {
  StartToStartPanel();
  HintOut* guide = MakeGuide(Hint({{-2, 0}, {2, 0}}, {{0, 1, SegmentType::Straight}}));
  Run(2);
  EXPECT_TRUE(guide->guiding());
  EXPECT_FALSE(Shown("TipsPanel")) << "no level panel: no pop-up";
  EventCenter::Instance()->TriggerEvent(CustomEventType::CurveBarrierStarted, 0.0f);
  RunSeconds(3.0f);
  EXPECT_FALSE(log.Contains("Path completed!"));
  // The path begins at x = -2, so an x of 0 means the guide was not even put on its first point.
  EXPECT_FLOAT_EQ(guide->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace game::test
