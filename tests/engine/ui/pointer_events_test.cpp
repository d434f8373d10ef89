// The whole road of a tap: SDL events -> Input (the frame's ordered pointer events)
// -> UIEventSystem -> Button, with several gestures packed into one frame, as a slow
// frame or a fast finger gives them; and the mouse wheel reaching a scroll view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// SDL positions are window points from the top-left; the fixture's window has as
// many points as the screen has pixels.
Vector2 Points(Vector2 screen) { return {screen.x, static_cast<float>(InterfaceScene::kScreenHeight) - screen.y}; }

SDL_Event Mouse(Uint32 type, Vector2 screen) {
  const Vector2 p = Points(screen);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
  }
  return e;
}

SDL_Event Finger(Uint32 type, Vector2 screen) {
  const Vector2 p = Points(screen);
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = p.x / static_cast<float>(InterfaceScene::kScreenWidth);
  e.tfinger.y = p.y / static_cast<float>(InterfaceScene::kScreenHeight);
  return e;
}

class UiPointerEvents : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // A button of 400 x 200 design units at the centre; a scroll view below it.
    GameObject* go = MakeImage("Play", &canvas->transform(), {}, {400.0f, 200.0f});
    button = go->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    GameObject* view = MakeImage("Scroll View", &canvas->transform(), {0.0f, -600.0f}, {1080.0f, 600.0f});
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    GameObject* contentGo = MakeWidget("Content", &view->transform(), {}, {1080.0f, 3000.0f});
    content = contentGo->GetComponent<RectTransform>();
    content->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    scroll->SetContent(content);
    loop.RunFrame();
  }

  Button* button = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  int clicks = 0;
};

TEST_F(UiPointerEvents, GesturesWithinOneFrameClickAsTheyWouldAcrossFrames) {
  const Vector2 on = ScreenOf({0.0f, 0.0f});
  const Vector2 onToo = ScreenOf({150.0f, 50.0f});
  const Vector2 off = ScreenOf({0.0f, 400.0f});
  struct Case {
    std::string name;
    std::vector<SDL_Event> events;  // all before one frame
    int clicks;
  };
  const Case cases[] = {
      {"mouse tap", {Mouse(SDL_MOUSEBUTTONDOWN, on), Mouse(SDL_MOUSEBUTTONUP, on)}, 1},
      {"touch tap", {Finger(SDL_FINGERDOWN, on), Finger(SDL_FINGERUP, on)}, 1},
      {"press off, release on", {Mouse(SDL_MOUSEBUTTONDOWN, off), Mouse(SDL_MOUSEBUTTONUP, on)}, 0},
      {"press on, release off", {Mouse(SDL_MOUSEBUTTONDOWN, on), Mouse(SDL_MOUSEBUTTONUP, off)}, 0},
      {"two taps",
       {Mouse(SDL_MOUSEBUTTONDOWN, on), Mouse(SDL_MOUSEBUTTONUP, on), Mouse(SDL_MOUSEBUTTONDOWN, onToo),
        Mouse(SDL_MOUSEBUTTONUP, onToo)},
       2},
      {"two touch taps",
       {Finger(SDL_FINGERDOWN, on), Finger(SDL_FINGERUP, on), Finger(SDL_FINGERDOWN, onToo),
        Finger(SDL_FINGERUP, onToo)},
       2},
      {"press on, wander off and back, release on",
       {Mouse(SDL_MOUSEBUTTONDOWN, on), Mouse(SDL_MOUSEMOTION, off), Mouse(SDL_MOUSEMOTION, onToo),
        Mouse(SDL_MOUSEBUTTONUP, onToo)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    for (const SDL_Event& e : c.events) ASSERT_TRUE(Input::HandleEvent(e));
    loop.RunFrame();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(Input::pointerEvents().size(), c.events.size());  // every event, in order
    EXPECT_FALSE(events().isPointerDown());
    loop.RunFrame();
    EXPECT_TRUE(Input::pointerEvents().empty());
  }
}

TEST_F(UiPointerEvents, TheWheelScrollsTheViewUnderThePointer) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -3;  // towards the user: further down the list
  // Over the button nothing scrolls; over the view its content moves up.
  ASSERT_TRUE(Input::HandleEvent(Mouse(SDL_MOUSEMOTION, ScreenOf({0.0f, 0.0f}))));
  ASSERT_TRUE(Input::HandleEvent(wheel));
  loop.RunFrame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, -3.0f));
  EXPECT_EQ(content->anchoredPosition().y, 0.0f);
  ASSERT_TRUE(Input::HandleEvent(Mouse(SDL_MOUSEMOTION, ScreenOf({0.0f, -600.0f}))));
  ASSERT_TRUE(Input::HandleEvent(wheel));
  loop.RunFrame();
  EXPECT_NEAR(content->anchoredPosition().y, 3.0f * scroll->scrollSensitivity, 1e-3f);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::testing
