#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using UiLayout = UiFixture;

// Matching width, 1080 design units always span the window's width, whatever its
// size and aspect; the canvas height follows the aspect.
TEST_F(UiLayout, ScalerMaps1080DesignUnitsOntoAnyWindowWidth) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{540, 960}, Case{1080, 1920}, Case{720, 1600}, Case{1440, 2560}, Case{800, 600}, Case{333, 777}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    Screen::SetSize(c.width, c.height);
    // A bar stretched across the canvas with a 1080-unit-wide design margin of 0.
    GameObject* bar = MakeWidget("Bar", &canvas->transform(), {}, {0.0f, 100.0f});
    RectTransform& rt = *bar->GetComponent<RectTransform>();
    rt.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    GameObject* dot = MakeWidget("Dot", &canvas->transform(), {540.0f - 50.0f, 0.0f}, {100.0f, 100.0f});
    canvas->UpdateLayout();

    const float scale = static_cast<float>(c.width) / 1080.0f;
    EXPECT_NEAR(canvas->scaleFactor(), scale, 1e-5f);
    const Vector2 canvasSize = canvas->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(canvasSize.x, 1080.0f, 1e-2f);
    EXPECT_NEAR(canvasSize.y, static_cast<float>(c.height) / scale, 1e-2f);

    Matrix2D m = canvas->LocalToScreen(bar->transform());
    Rect r = rt.rect();
    EXPECT_NEAR(m.MultiplyPoint(r.Min()).x, 0.0f, 1e-2f);
    EXPECT_NEAR(m.MultiplyPoint(r.Max()).x, static_cast<float>(c.width), 1e-2f);
    // A 100-unit square whose right edge touches the design's right edge.
    Matrix2D md = canvas->LocalToScreen(dot->transform());
    EXPECT_NEAR(md.MultiplyPoint({50.0f, 0.0f}).x, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(md.MultiplyPoint({-50.0f, 0.0f}).x - md.MultiplyPoint({50.0f, 0.0f}).x, -100.0f * scale, 1e-2f);
    scene.DestroyImmediate(bar);
    scene.DestroyImmediate(dot);
  }
}

TEST_F(UiLayout, ScalerMatchingHeightAndBlendedMatch) {
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  scaler->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(scaler->ComputeScaleFactor({1000.0f, 960.0f}), 0.5f, 1e-5f);
  scaler->matchWidthOrHeight = 0.5f;
  // Width ratio 2, height ratio 0.5: the log-space blend is exactly 1.
  EXPECT_NEAR(scaler->ComputeScaleFactor({2160.0f, 960.0f}), 1.0f, 1e-5f);
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({123.0f, 456.0f}), 2.0f);
}

TEST_F(UiLayout, AnchorsPivotsAndOffsetsFollowTheParentSize) {
  GameObject* panel = MakeWidget("Panel", &canvas->transform(), {}, {800.0f, 600.0f});
  GameObject* child = MakeWidget("Child", &panel->transform(), {}, {0.0f, 0.0f});
  RectTransform& c = *child->GetComponent<RectTransform>();
  c.Stretch();
  c.SetOffsetMin({10.0f, 20.0f});
  c.SetOffsetMax({-30.0f, -40.0f});
  Rect r = c.rect();
  EXPECT_FLOAT_EQ(r.width, 800.0f - 40.0f);
  EXPECT_FLOAT_EQ(r.height, 600.0f - 60.0f);
  // Its lower-left corner sits 10, 20 inside the panel's.
  Vector2 lowerLeft = Vector2(child->transform().localPosition()) + r.Min();
  EXPECT_FLOAT_EQ(lowerLeft.x, -400.0f + 10.0f);
  EXPECT_FLOAT_EQ(lowerLeft.y, -300.0f + 20.0f);

  // Top-right anchored badge with its pivot at its own top-right corner.
  GameObject* badge = MakeWidget("Badge", &panel->transform(), {}, {50.0f, 50.0f});
  RectTransform& b = *badge->GetComponent<RectTransform>();
  b.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  b.SetPivot({1.0f, 1.0f});
  b.SetAnchoredPosition({-5.0f, -5.0f});
  EXPECT_EQ(Vector2(badge->transform().localPosition()), (Vector2{395.0f, 295.0f}));

  // The panel grows: the layout pass moves the badge and stretches the child.
  panel->GetComponent<RectTransform>()->SetSizeDelta({1000.0f, 600.0f});
  canvas->UpdateLayout();
  EXPECT_EQ(Vector2(badge->transform().localPosition()), (Vector2{495.0f, 295.0f}));
  EXPECT_FLOAT_EQ(c.rect().width, 1000.0f - 40.0f);

  // A local-move on the Transform (a tween) becomes the anchored position.
  badge->transform().SetLocalPosition({400.0f, 200.0f, 0.0f});
  EXPECT_EQ(b.anchoredPosition(), (Vector2{-100.0f, -100.0f}));
  canvas->UpdateLayout();
  EXPECT_EQ(Vector2(badge->transform().localPosition()), (Vector2{400.0f, 200.0f}));
}

TEST_F(UiLayout, AKeptRectangleFollowsEveryChangeAboveIt) {
  // A leaf stretched inside a stretched middle inside a panel: the leaf's rectangle
  // is read (and kept) before each change, then must show it.
  GameObject* panel = MakeWidget("Panel", &canvas->transform(), {}, {800.0f, 600.0f});
  GameObject* other = MakeWidget("Other", &canvas->transform(), {}, {300.0f, 200.0f});
  GameObject* middle = MakeWidget("Middle", &panel->transform(), {}, {0.0f, 0.0f});
  GameObject* leaf = MakeWidget("Leaf", &middle->transform(), {}, {0.0f, 0.0f});
  RectTransform& m = *middle->GetComponent<RectTransform>();
  RectTransform& l = *leaf->GetComponent<RectTransform>();
  m.Stretch();
  l.Stretch();
  l.SetOffsetMax({-10.0f, 0.0f});
  struct Case {
    const char* change;
    std::function<void()> apply;
    Vector2 size;
  };
  const Case cases[] = {
      {"the panel grows", [&] { panel->GetComponent<RectTransform>()->SetSizeDelta({1000.0f, 600.0f}); },
       {990.0f, 600.0f}},
      {"the middle spans half its parent", [&] { m.SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f}); }, {490.0f, 600.0f}},
      {"the middle's pivot moves it only", [&] { m.SetPivot({0.0f, 0.0f}); }, {490.0f, 600.0f}},
      {"the middle goes under another panel", [&] { middle->transform().SetParent(&other->transform(), false); },
       {140.0f, 200.0f}},
      {"the leaf's own size", [&] { l.SetSizeDelta({-20.0f, 10.0f}); }, {130.0f, 210.0f}},
      {"the other panel is stretched over the canvas", [&] { other->GetComponent<RectTransform>()->Stretch(); },
       {canvas->GetComponent<RectTransform>()->rect().width * 0.5f - 20.0f,
        canvas->GetComponent<RectTransform>()->rect().height + 10.0f}},
      {"the middle loses its rectangle", [&] { scene.DestroyImmediate(middle->GetComponent<RectTransform>()); },
       {-20.0f, 10.0f}},
  };
  for (const Case& c : cases) {
    (void)l.rect();
    c.apply();
    EXPECT_FLOAT_EQ(l.rect().width, c.size.x) << c.change;
    EXPECT_FLOAT_EQ(l.rect().height, c.size.y) << c.change;
  }
}

TEST_F(UiLayout, GridWithContentSizeFitterPlacesEveryItem) {
  GameObject* content = MakeWidget("Content", &canvas->transform(), {}, {1000.0f, 0.0f});
  RectTransform& crt = *content->GetComponent<RectTransform>();
  crt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  crt.SetPivot({0.5f, 1.0f});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {300.0f, 200.0f};
  grid->spacing = {20.0f, 30.0f};
  grid->padding = {10.0f, 10.0f, 40.0f, 60.0f};
  grid->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
  auto* fitter = content->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 1; i <= 150; ++i) MakeWidget("item-" + std::to_string(i), &content->transform(), {}, {10.0f, 10.0f});
  canvas->UpdateLayout();

  // (1000 - 20 + 20) / 320 = 3 columns, 50 rows.
  int columns = 0, rows = 0;
  grid->GridSize(150, columns, rows);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 50);
  EXPECT_FLOAT_EQ(crt.size().y, 40.0f + 60.0f + 50 * 200.0f + 49 * 30.0f);

  auto cellOf = [&](int index) {
    RectTransform* rt = content->transform().GetChild(index)->gameObject().GetComponent<RectTransform>();
    // Corners relative to the content's top-left.
    Vector2 p = Vector2(rt->transform().localPosition()) + rt->rect().Min();
    return Rect{p.x + 500.0f, p.y, rt->rect().width, rt->rect().height};
  };
  // Centred block: 3 * 300 + 2 * 20 = 940 wide in 980 of usable width.
  Rect first = cellOf(0);
  EXPECT_FLOAT_EQ(first.x, 10.0f + 20.0f);
  EXPECT_FLOAT_EQ(first.y + first.height, -40.0f);
  EXPECT_FLOAT_EQ(first.width, 300.0f);
  Rect fifth = cellOf(4);  // row 1, column 1
  EXPECT_FLOAT_EQ(fifth.x, 30.0f + 320.0f);
  EXPECT_FLOAT_EQ(fifth.y + fifth.height, -40.0f - 230.0f);
  Rect last = cellOf(149);  // row 49, column 2
  EXPECT_FLOAT_EQ(last.x, 30.0f + 640.0f);
  EXPECT_FLOAT_EQ(last.y, -(crt.size().y - 60.0f));

  // An inactive item leaves the grid; the rest close up.
  content->transform().GetChild(0)->gameObject().SetActive(false);
  canvas->UpdateLayout();
  EXPECT_FLOAT_EQ(cellOf(1).x, 30.0f);
}

}  // namespace
// Counts and sizes far beyond any real panel keep the grid's arithmetic defined: a
// constraint of 2147483647 columns is one row, a huge or NaN cell size one cell a row.
TEST_F(UiLayout, GridSurvivesExtremeCountsAndSizes) {
  GameObject* content = MakeWidget("Content", &canvas->transform(), {}, {1000.0f, 1000.0f});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100.0f, 50.0f};
  grid->padding = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) MakeWidget("item-" + std::to_string(i), &content->transform(), {}, {10.0f, 10.0f});
  int columns = 0, rows = 0;
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2147483647;
  grid->GridSize(3, columns, rows);
  EXPECT_EQ(rows, 1);
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 50.0f);
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid->GridSize(3, columns, rows);
  EXPECT_EQ(columns, 1);
  grid->constraint = GridLayoutGroup::Constraint::Flexible;
  for (float cell : {1e-30f, std::numeric_limits<float>::quiet_NaN()}) {
    grid->cellSize = {cell, cell};
    grid->GridSize(3, columns, rows);
    EXPECT_GE(columns, 1) << cell;
    EXPECT_GE(rows, 1) << cell;
    canvas->UpdateLayout();
  }
}

}  // namespace engine::testing
