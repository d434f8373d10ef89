// HintLineRenderer2D: draws a level's hint over the level as a dashed line in world
// space, one small object with a two-point line per dash, so the whole hint can be
// shown, hidden or removed at once. The dash pattern runs on from one piece of the
// hint to the next through a carried phase.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/hint/segment_type.h"

namespace engine {
class LineRenderer;
}

class HintLineRenderer2D : public engine::Component {
 public:
  std::optional<HintLineData2D> hintLineData;
  // Warm red at 70 %: the hint reads over tiles and water alike.
  engine::Color disconnectedColor{1.0f, 0.2f, 0.2f, 0.7f};
  float dashLength = 0.5f;
  float gapLength = 0.3f;
  int resolution = 20;

  void Start() override;

  void UpdateHintLines(HintLineData2D newData);
  void SetVisible(bool visible);
  void ClearLine();

  /// A dashed straight line from start with the incoming phase; the phase after it.
  float CreateDashedLine(engine::Vector3 start, engine::Vector3 end, bool isConnected, float dashOffset);
  /// A dashed Bezier piece (quadratic unless curveType is Bezier3); the phase after it.
  float CreateBezierSegment(engine::Vector3 start, engine::Vector3 control1, engine::Vector3 control2,
                            engine::Vector3 end, bool isConnected, SegmentType curveType, float dashOffset);

  const std::vector<engine::Ref<engine::LineRenderer>>& lineRenderers() const { return _lineRenderers; }

 private:
  void RenderHintLines();
  void CreateDash(int number, engine::Vector3 a, engine::Vector3 b);

  std::vector<engine::Ref<engine::LineRenderer>> _lineRenderers;
  float globalDashOffset = 0.0f;
  bool _drawn = false;
};
