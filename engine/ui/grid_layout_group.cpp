/*
 * Works out a grid's column and row counts and writes anchors, size and position to the active
 * children. GridSize is the shared step: the preferred sizes turn its counts into cells, gaps and
 * padding, and SetLayout places children by them. In a flexible grid it reads the current
 * rectangle, so a new width must be set before preferredHeight or SetLayout runs.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// n / d rounded up, for n >= 0 and d >= 1, without the overflow of (n + d - 1) / d.
int CeilDiv(int n, int d) { return n > 0 ? (n - 1) / d + 1 : 0; }

// How many cells of `cell` fit in `usable`: at least 1, and a wild size (huge, NaN) stays
// a count an int holds.
int CellsThatFit(float usable, float cell) {
  // The floor on the divisor covers a cell plus spacing of zero or less.
  return std::clamp(Mathf::FloorToInt(usable / std::max(1e-3f, cell)), 1, 1 << 24);
}
}  // namespace

std::vector<RectTransform*> GridLayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void GridLayoutGroup::GridSize(int n, int& columns, int& rows) const {
  // A constraint count below 1 acts as 1, which keeps the divisions by it valid.
  const int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    columns = count;
    rows = CeilDiv(n, columns);
    return;
  }
  if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = CeilDiv(n, rows);
    return;
  }
  Vector2 size = RectTransform::GetOrAdd(gameObject()).size();
  if (startAxis == Axis::Horizontal) {
    // N cells have N - 1 gaps, so one spacing is added to the room: width 320 with cells of 100
    // and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an exact fit from rounding down.
    float usable = size.x - padding.left - padding.right + spacing.x + 0.001f;
    columns = CellsThatFit(usable, cellSize.x + spacing.x);
    rows = CeilDiv(n, columns);
  } else {
    float usable = size.y - padding.top - padding.bottom + spacing.y + 0.001f;
    rows = CellsThatFit(usable, cellSize.y + spacing.y);
    columns = CeilDiv(n, rows);
  }
}

float GridLayoutGroup::preferredWidth() const {
  int n = static_cast<int>(LayoutChildren().size());
  int columns = 0, rows = 0;
  if (constraint == Constraint::Flexible) {
    // The current width is not consulted here, as a fitter may be about to set it from this
    // result. A near-square is assumed instead: 10 children give 4 columns.
    columns = n > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))) : 0;
  } else {
    GridSize(n, columns, rows);
  }
  return padding.left + padding.right + columns * cellSize.x + std::max(0, columns - 1) * spacing.x;
}

float GridLayoutGroup::preferredHeight() const {
  int n = static_cast<int>(LayoutChildren().size());
  int columns = 0, rows = 0;
  GridSize(n, columns, rows);
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout() {
  std::vector<RectTransform*> children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  int columns = 0, rows = 0;
  GridSize(n, columns, rows);
  // Recounts the axis that grows while filling. With 4 fixed rows and 5 children GridSize gives 2
  // columns, and filling row by row then takes 3 rows.
  if (startAxis == Axis::Horizontal)
    rows = CeilDiv(n, columns);
  else
    columns = CeilDiv(n, rows);

  const Vector2 size = RectTransform::GetOrAdd(gameObject()).size();
  const Vector2 required{columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
                         rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
  const int align = std::clamp(static_cast<int>(childAlignment), 0, 8);
  // The alignment value is read as row * 3 + column: 5 (MiddleRight) gives alignX 1 and alignY
  // 0.5, the shares of the spare room put before the block.
  const float alignX = static_cast<float>(align % 3) * 0.5f;
  const float alignY = static_cast<float>(align / 3) * 0.5f;  // 0 top, 1 bottom
  const float startX = padding.left + (size.x - padding.left - padding.right - required.x) * alignX;
  const float startY = padding.top + (size.y - padding.top - padding.bottom - required.y) * alignY;
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int col = startAxis == Axis::Horizontal ? i % columns : i / rows;
    int row = startAxis == Axis::Horizontal ? i / columns : i % rows;
    if (fromRight) col = columns - 1 - col;
    if (fromBottom) row = rows - 1 - row;
    RectTransform* child = children[i];
    Vector2 pivot = child->pivot();
    // Offsets from the parent's top-left corner, x right and y down.
    float left = startX + col * (cellSize.x + spacing.x);
    float top = startY + row * (cellSize.y + spacing.y);
    // With both anchors on the parent's top-left corner, sizeDelta is the child's full size and
    // the position below is measured from that corner.
    if (child->anchorMin() != Vector2{0.0f, 1.0f} || child->anchorMax() != Vector2{0.0f, 1.0f}) {
      child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    }
    if (child->sizeDelta() != cellSize) child->SetSizeDelta(cellSize);
    // The position is that of the pivot, with y up: top 110, cell height 100 and pivot 0.5 give
    // -160.
    child->SetAnchoredPosition({left + pivot.x * cellSize.x, -(top + (1.0f - pivot.y) * cellSize.y)});
  }
}

}  // namespace engine
