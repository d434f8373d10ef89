// GridLayoutGroup: places its active children in a grid of equal cells (the level
// directory's items). Children get top-left anchors, the cell size and a position;
// their own pivots are respected. Fills rows first (startAxis Horizontal) from the
// start corner; the block of cells is aligned inside the padding by childAlignment.
// Its preferred size (for a ContentSizeFitter) is the padding plus the cells it
// needs at the current width.
#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/layout_element.h"

namespace engine {

class RectTransform;

class GridLayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  enum class Alignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  };

  Padding padding;
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Alignment childAlignment = Alignment::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  /// Columns and rows used for n children at the current size.
  void GridSize(int n, int& columns, int& rows) const;

  float preferredWidth() const override;
  float preferredHeight() const override;
  void SetLayout() override;

 private:
  std::vector<RectTransform*> LayoutChildren() const;
};

}  // namespace engine
