/*
 * Checks which widget a screen point lands on and what a press there does. The direct hit tests
 * build widgets in canvas units, lay the canvases out after adding them, convert a point with
 * ScreenOf and compare the front entry of RaycastAll, or the answer of IsPointerOverUI, with the
 * expected widget. The click and fade tests go through the frame loop instead, so pointer events
 * and tweens take effect only once frames have run. Many steps build on the state left by the step
 * before, so click counts add up and changed flags are put back before the next check.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/tween/tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using UiHitTest = UiFixture;

// Relies on RaycastAll listing hits from topmost to bottommost. A point that hits nothing gives
// null, so a test can expect a miss with the same comparison.
GameObject* TopOf(UIEventSystem& es, Vector2 screen) {
  auto hits = es.RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

TEST_F(UiHitTest, LaterSiblingAndHigherCanvasOrderAreOnTop) {
  // Back covers x from -200 to 200 and Front from -100 to 300. So 150 is on Front alone, -150 on
  // Back alone, 400 on neither and 50 on both.
  GameObject* back = MakeImage("Back", &canvas->transform(), {0.0f, 0.0f}, {400.0f, 400.0f});
  GameObject* front = MakeImage("Front", &canvas->transform(), {100.0f, 0.0f}, {400.0f, 400.0f});
  canvas->UpdateLayout();
  EXPECT_EQ(TopOf(events(), ScreenOf({150.0f, 0.0f})), front);
  EXPECT_EQ(TopOf(events(), ScreenOf({-150.0f, 0.0f})), back);
  EXPECT_EQ(TopOf(events(), ScreenOf({400.0f, 0.0f})), nullptr);
  auto all = events().RaycastAll(ScreenOf({50.0f, 0.0f}));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].gameObject, back);

  // Reordering siblings reorders hits.
  back->transform().SetAsLastSibling();
  EXPECT_EQ(TopOf(events(), ScreenOf({50.0f, 0.0f})), back);

  // A pop-up canvas made earlier but sorted higher wins over later, lower ones.
  Canvas* popup = MakeCanvas("PopUpLayer", 30);
  Canvas* normal = MakeCanvas("NormalLayer", 10);
  GameObject* onPopup = MakeImage("Dialog", &popup->transform(), {}, {200.0f, 200.0f});
  MakeImage("Level", &normal->transform(), {}, {1000.0f, 1000.0f});
  // Widgets were added to two new canvases, so all layouts are refreshed here rather than just the
  // fixture's canvas.
  events().UpdateLayouts();
  EXPECT_EQ(TopOf(events(), ScreenOf({0.0f, 0.0f})), onPopup);
  // 5 is now below the other canvas's 10, so the large Level image covers the dialog. The new
  // order counts without another layout.
  popup->SetSortingOrder(5);
  EXPECT_EQ(TopOf(events(), ScreenOf({0.0f, 0.0f}))->name(), "Level");
}

// The group sits on the parent panel while the hit is expected on its child, so each group setting
// has to reach down the hierarchy. Under is an earlier sibling of the panel and shows up as soon
// as the cover stops taking hits.
TEST_F(UiHitTest, GroupAlphaBlockingAndTargetsLetThePointerThrough) {
  GameObject* under = MakeImage("Under", &canvas->transform(), {}, {400.0f, 400.0f});
  GameObject* panel = MakeWidget("Panel", &canvas->transform(), {}, {400.0f, 400.0f});
  GameObject* cover = MakeImage("Cover", &panel->transform(), {}, {400.0f, 400.0f});
  auto* group = panel->AddComponent<CanvasGroup>();
  canvas->UpdateLayout();
  const Vector2 p = ScreenOf({0.0f, 0.0f});
  ASSERT_EQ(TopOf(events(), p), cover);

  struct Case {
    const char* what;
    float alpha;
    bool blocks;
    bool coverTarget;
    bool coverActive;
    GameObject* expected;
  };
  const Case cases[] = {
      {"visible", 1.0f, true, true, true, cover},
      {"faint but visible", 0.05f, true, true, true, cover},
      {"group alpha 0", 0.0f, true, true, true, under},
      {"blocksRaycasts off", 1.0f, false, true, true, under},
      {"not a raycast target", 1.0f, true, false, true, under},
      {"inactive", 1.0f, true, true, false, under},
  };
  // Every row writes all four settings, so nothing carries over from the row before and a row
  // differs from the first only in what its name says.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group->SetAlpha(c.alpha);
    group->blocksRaycasts = c.blocks;
    cover->GetComponent<UIImage>()->raycastTarget = c.coverTarget;
    cover->SetActive(c.coverActive);
    EXPECT_EQ(TopOf(events(), p), c.expected);
  }

  // Alpha multiplies down: 0.5 above 0 is 0; a group ignoring its parents restarts.
  cover->SetActive(true);
  cover->GetComponent<UIImage>()->raycastTarget = true;
  group->SetAlpha(0.0f);
  group->blocksRaycasts = true;
  auto* inner = cover->AddComponent<CanvasGroup>();
  // The effective alpha is the product along the parents: 0.5 * 0 = 0, so the cover stays
  // unhittable until its own group ignores the panel's and 0.5 stands alone.
  inner->SetAlpha(0.5f);
  EXPECT_EQ(TopOf(events(), p), under);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(*cover).alpha, 0.0f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(*cover).alpha, 0.5f);
  EXPECT_EQ(TopOf(events(), p), cover) << "a group ignoring its parents is visible again";
}

TEST_F(UiHitTest, PointerOverUiNeedsTheUiLayerARaycasterAndTheMask) {
  GameObject* img = MakeImage("Button", &canvas->transform(), {}, {200.0f, 200.0f});
  canvas->UpdateLayout();
  EXPECT_TRUE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f})));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({300.0f, 0.0f})));

  // A canvas's widgets are on its layer unless they name another: a panel's nodes need
  // no layer of their own, and neither do the containers between canvas and widget.
  img->SetLayer(Layers::NameToLayer("Default"));
  EXPECT_TRUE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f}))) << "a Default widget is on its canvas's layer";
  // Box spans y from -400 to -200, clear of the button's -100 to 100, so each point tests one
  // widget only.
  GameObject* box = MakeWidget("Box", &canvas->transform(), {0.0f, -300.0f}, {200.0f, 200.0f});
  box->SetLayer(Layers::NameToLayer("Default"));
  GameObject* inner = MakeImage("Inner", &box->transform(), {}, {200.0f, 200.0f});
  inner->SetLayer(Layers::NameToLayer("Default"));
  canvas->UpdateLayout();
  EXPECT_TRUE(events().IsPointerOverUI(ScreenOf({0.0f, -300.0f})));
  box->SetLayer(Layers::NameToLayer("Water"));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, -300.0f}))) << "a container that names a layer passes it down";
  img->SetLayer(Layers::NameToLayer("Ignore Raycast"));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f})));
  EXPECT_EQ(TopOf(events(), ScreenOf({0.0f, 0.0f})), img) << "hit, but not a widget of the UI layer";
  // Back on Default, the widget takes its layer from the canvas again, so the next check depends
  // on the canvas's layer alone.
  img->SetLayer(Layers::NameToLayer("Default"));
  canvas->gameObject().SetLayer(Layers::NameToLayer("Default"));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f}))) << "the canvas itself is not on the UI layer";
  canvas->gameObject().SetLayer(Layers::NameToLayer("UI"));

  canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f})));
  canvas->GetComponent<GraphicRaycaster>()->SetEnabled(true);

  // A mask clips hits: only the part of a long item inside the viewport counts.
  GameObject* viewport = MakeWidget("Viewport", &canvas->transform(), {0.0f, 500.0f}, {400.0f, 200.0f});
  viewport->AddComponent<RectMask2D>();
  MakeImage("Item", &viewport->transform(), {}, {400.0f, 1000.0f});
  canvas->UpdateLayout();
  // The viewport spans y from 400 to 600 and the item from 0 to 1000. 550 lies in both, while 700
  // is on the item but outside the mask.
  EXPECT_TRUE(events().IsPointerOverUI(ScreenOf({0.0f, 550.0f})));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, 700.0f})));
}

// A widget's screen point is where the pointer hits it: a scripted tap there clicks.
TEST_F(UiHitTest, AWidgetsScreenPointIsWhereTapsHitIt) {
  GameObject* go = MakeImage("Retry", &canvas->transform(), {-150.0f, 320.0f}, {200.0f, 100.0f});
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto* rect = go->GetComponent<RectTransform>();
  const std::optional<Vector2> centre = rect->ScreenPoint();
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, ScreenOf({-150.0f, 320.0f}).x, 0.01f);
  EXPECT_NEAR(centre->y, ScreenOf({-150.0f, 320.0f}).y, 0.01f);
  // The argument is a fraction of the rect, with 0, 0 at the lower left. For a 200 by 100 widget
  // centred at -150, 320 that corner is -250, 270.
  const Vector2 corner = *rect->ScreenPoint({0.0f, 0.0f});
  EXPECT_NEAR(corner.x, ScreenOf({-250.0f, 270.0f}).x, 0.01f);
  EXPECT_NEAR(corner.y, ScreenOf({-250.0f, 270.0f}).y, 0.01f);
  Tap(*centre);
  EXPECT_EQ(clicks, 1);
  // 1.2 of the width is x = -250 + 240 = -10, which is 40 units past the right edge at -50.
  Tap(*rect->ScreenPoint({1.2f, 0.5f}));
  EXPECT_EQ(clicks, 1) << "just outside its right edge";
  // Moved after the last layout: the point follows at once.
  rect->SetAnchoredPosition({100.0f, -100.0f});
  Tap(*rect->ScreenPoint());
  EXPECT_EQ(clicks, 2);
  // A rect under no canvas has no place on the screen, so the result is empty and callers must
  // test it before use.
  EXPECT_FALSE(scene.CreateGameObject("Loose")->AddComponent<RectTransform>()->ScreenPoint());
}

TEST_F(UiHitTest, ButtonClicksOncePerPressAndReleaseInside) {
  GameObject* go = MakeImage("Start", &canvas->transform(), {}, {300.0f, 160.0f});
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  loop.RunFrame();
  const Vector2 inside = ScreenOf({0.0f, 0.0f}), alsoInside = ScreenOf({100.0f, 50.0f});
  const Vector2 outside = ScreenOf({0.0f, 400.0f});

  Tap(inside);
  EXPECT_EQ(clicks, 1);

  // Held: pressed, no click yet; released inside after a small wobble: one click.
  Input::PushPointerDown(inside);
  // Pushed pointer events are handled when a frame runs, so the button's state is checked only
  // after this.
  loop.RunFrame();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(clicks, 1);
  Input::PushPointerMove(alsoInside);
  Input::PushPointerUp(alsoInside);
  loop.RunFrame();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button->isPressed());

  // Slid off before release: no click. Pressed elsewhere, released on it: no click.
  Input::PushPointerDown(inside);
  Input::PushPointerMove(outside);
  loop.RunFrame();
  EXPECT_FALSE(button->isPressed()) << "not shown pressed while the finger is off it";
  Input::PushPointerUp(outside);
  loop.RunFrame();
  // Press and release count as a click only when both land on the button; here the press began
  // outside it.
  Input::PushPointerDown(outside);
  Input::PushPointerMove(inside);
  Input::PushPointerUp(inside);
  loop.RunFrame();
  EXPECT_EQ(clicks, 2);

  // Not interactable, by its own flag or by a group: nothing.
  button->SetInteractable(false);
  Tap(inside);
  button->SetInteractable(true);
  auto* group = go->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap(inside);
  EXPECT_EQ(clicks, 2);
  group->interactable = true;
  Tap(inside);
  EXPECT_EQ(clicks, 3);

  // A listener that removes itself runs once.
  UIEvent<>::Handle once = 0;
  int onceCount = 0;
  // The handle is captured by reference because it gets its value only after AddListener returns;
  // a copy would still hold 0. The removal happens while the event is calling its listeners.
  once = button->onClick.AddListener([&] {
    ++onceCount;
    button->onClick.RemoveListener(once);
  });
  Tap(inside);
  Tap(inside);
  EXPECT_EQ(onceCount, 1);
  // Both taps also reached the first listener, 3 + 2 = 5, so removing one listener during a call
  // leaves the other in place.
  EXPECT_EQ(clicks, 5);
}

TEST_F(UiHitTest, FadeTweensDriveGroupAndImageAlphaAndDieWithTheirWidget) {
  GameObject* panel = MakeWidget("Panel", &canvas->transform(), {}, {400.0f, 400.0f});
  GameObject* cover = MakeImage("Cover", &panel->transform(), {}, {400.0f, 400.0f});
  auto* group = panel->AddComponent<CanvasGroup>();
  canvas->UpdateLayout();
  const Vector2 p = ScreenOf({0.0f, 0.0f});
  ASSERT_EQ(TopOf(events(), p), cover);

  Tweens::Fade(*group, 0.0f, 0.5f);
  loop.RunFrames(40);  // 0.67 s at 60 frames per second
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_EQ(TopOf(events(), p), nullptr);  // a faded-out panel lets the pointer through

  auto* image = cover->GetComponent<UIImage>();
  Tweens::Fade(*image, 0.25f, 1.0f);
  // Half of the one-second fade. The alpha is checked only to lie between its ends, so the test
  // does not depend on the easing curve.
  loop.RunFrames(30);
  const float halfway = image->color().a;
  EXPECT_GT(halfway, 0.25f);
  EXPECT_LT(halfway, 1.0f);
  // About half a second of the fade is still to run, and the 60 frames that follow outlast it.
  scene.Destroy(cover);
  loop.RunFrames(60);  // the tween follows its target's lifetime: nothing touches freed memory
  EXPECT_EQ(panel->transform().childCount(), 0);
}

}  // namespace
}  // namespace engine::testing
