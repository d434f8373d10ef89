#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// A 1200-unit-high viewport over a 3000-unit list: scrollable range 0..1800.
class UiScrollRect : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject* view = MakeImage("Scroll View", &canvas->transform(), {}, {1080.0f, 1200.0f});
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    GameObject* contentGo = MakeWidget("Content", &view->transform(), {}, {1080.0f, 3000.0f});
    content = contentGo->GetComponent<RectTransform>();
    content->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    scroll->SetContent(content);
    GameObject* item = MakeImage("item-1", &contentGo->transform(), {0.0f, -300.0f}, {800.0f, 300.0f});
    item->GetComponent<RectTransform>()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    button = item->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    loop.RunFrame();
  }

  float Y() const { return content->anchoredPosition().y; }
  /// Drags from screen point from by dy pixels in steps of one frame each.
  void Drag(Vector2 from, float dy, int steps, bool release) {
    Input::PushPointerDown(from);
    loop.RunFrame();
    for (int i = 1; i <= steps; ++i) {
      Input::PushPointerMove({from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(steps)});
      loop.RunFrame();
    }
    if (release) {
      Input::PushPointerUp({from.x, from.y + dy});
      loop.RunFrame();
    }
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(UiScrollRect, FollowsTheFingerAndTheButtonUnderItDoesNotClick) {
  // Press on the item's button (centre 300 units up) and drag up 100 px = 200 units.
  Drag(ScreenOf({0.0f, 300.0f}), 100.0f, 10, false);
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_NEAR(Y(), 200.0f, 1e-3f);
  EXPECT_FALSE(button->isPressed());
  // Hold still until the gliding speed has faded, then lift.
  loop.RunFrames(60);
  Input::PushPointerUp(ScreenOf({0.0f, 500.0f}));
  loop.RunFrame();
  loop.RunFrames(30);
  EXPECT_NEAR(Y(), 200.0f, 2.0f);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - Y() / 1800.0f, 1e-4f);

  // A tap on the moved button clicks it; on its part scrolled out of the view, not.
  Tap(ScreenOf({0.0f, 450.0f}));
  EXPECT_EQ(clicks, 1);
  Tap(ScreenOf({0.0f, 620.0f}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiScrollRect, AFlickGlidesOnThenStops) {
  Drag(ScreenOf({0.0f, -400.0f}), 150.0f, 3, true);
  const float atRelease = Y();
  EXPECT_GT(scroll->velocity().y, 100.0f);
  loop.RunFrames(20);
  const float gliding = Y();
  EXPECT_GT(gliding, atRelease + 20.0f);
  loop.RunFrames(400);
  EXPECT_EQ(scroll->velocity().y, 0.0f);
  const float rest = Y();
  loop.RunFrames(10);
  EXPECT_EQ(Y(), rest);
  EXPECT_GE(rest, 0.0f);
  EXPECT_LE(rest, 1800.0f);
}

TEST_F(UiScrollRect, StopsAtBothEnds) {
  // Pulled down past the top: the list follows less than the finger, then springs back.
  Drag(ScreenOf({0.0f, 0.0f}), -300.0f, 10, false);
  EXPECT_LT(Y(), -50.0f);
  EXPECT_GT(Y(), -600.0f) << "rubber band: less than the finger's 600 units";
  Input::PushPointerUp(ScreenOf({0.0f, -300.0f}));
  loop.RunFrame();
  loop.RunFrames(60);
  EXPECT_NEAR(Y(), 0.0f, 0.5f);
  EXPECT_EQ(scroll->velocity().y, 0.0f);

  // From the bottom end, a hard fling further down the list settles at the end.
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 1800.0f, 1e-2f);
  Drag(ScreenOf({0.0f, -500.0f}), 400.0f, 2, true);
  float furthest = Y();
  for (int i = 0; i < 120; ++i) {
    loop.RunFrame();
    furthest = std::max(furthest, Y());
  }
  EXPECT_GT(furthest, 1800.0f);
  EXPECT_NEAR(Y(), 1800.0f, 0.5f);

  // Clamped never passes an end.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(ScreenOf({0.0f, -500.0f}), 400.0f, 4, true);
  EXPECT_NEAR(Y(), 1800.0f, 1e-3f);
  loop.RunFrames(30);
  EXPECT_NEAR(Y(), 1800.0f, 1e-3f);
}

TEST_F(UiScrollRect, ContentShorterThanTheViewDoesNotScroll) {
  content->SetSizeDelta({1080.0f, 600.0f});
  Drag(ScreenOf({0.0f, 0.0f}), 200.0f, 5, true);
  loop.RunFrames(90);
  EXPECT_NEAR(Y(), 0.0f, 0.5f);
}

}  // namespace
}  // namespace engine::testing
