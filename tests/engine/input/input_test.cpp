// The pointer and keys as the game reads them frame by frame: a scripted stroke, the
// same gesture as SDL mouse events and as SDL touch events all give the same states;
// SDL positions land on the drawable's pixels on a high-DPI screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_pointer.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "tests/engine/engine_test.h"

namespace engine {
namespace {

// A portrait drawable of 1080 x 1920 pixels in a window of 540 x 960 points.
constexpr int kPixelsW = 1080, kPixelsH = 1920, kPointsW = 540, kPointsH = 960;
constexpr float kStep = 0.02f;  // one frame at 50 frames per second

struct PointerState {
  bool pressed, held, released;
  Vector2 position;
  bool operator==(const PointerState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PointerState& s) {
  return os << "{pressed " << s.pressed << ", held " << s.held << ", released " << s.released << ", at ("
            << s.position.x << ", " << s.position.y << ")}";
}

PointerState ReadPointer() {
  const Vector3 p = Input::mousePosition();
  return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), {p.x, p.y}};
}

class InputTest : public engine::testing::EngineTest {
 protected:
  InputTest() {
    Time::setTargetFrameRate(50);
    Input::SetScreenSize(kPixelsW, kPixelsH, kPointsW, kPointsH);
    Input::Reset();
    Scene::SetActive(&scene);
    input = scene.AddSystem(std::make_unique<InputSystem>());
    loop.RunFrame();  // the clock's first frame; from here each frame is one step
  }

  Scene scene;
  FrameLoop loop{scene};
  InputSystem* input = nullptr;
};

SDL_Event MouseButton(bool down, Vector2 points) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<Sint32>(points.x);
  e.button.y = static_cast<Sint32>(points.y);
  return e;
}

SDL_Event MouseMotion(Vector2 points) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = 0;
  e.motion.x = static_cast<Sint32>(points.x);
  e.motion.y = static_cast<Sint32>(points.y);
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, Vector2 normalised) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = normalised.x;
  e.tfinger.y = normalised.y;
  return e;
}

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// What a user does with the primary pointer, in screen pixels (origin bottom-left),
// one entry per event, each tagged with the frame it happens before.
struct GestureEvent {
  int frame;
  PointerEvent::Type type;
  Vector2 screen;
};

struct Gesture {
  std::string name;
  std::vector<GestureEvent> events;
  std::vector<PointerState> frames;  // the expected state of each frame from 0
};

const std::vector<Gesture>& Gestures() {
  using T = PointerEvent::Type;
  static const std::vector<Gesture> gestures = {
      {"press_drag_release",
       {{0, T::Down, {100, 200}}, {1, T::Move, {140, 260}}, {2, T::Move, {180, 300}}, {3, T::Up, {180, 300}}},
       {{true, true, false, {100, 200}},
        {false, true, false, {140, 260}},
        {false, true, false, {180, 300}},
        {false, false, true, {180, 300}},
        {false, false, false, {180, 300}}}},
      // Pressed and released between two frames: both edges show, never held.
      {"tap_inside_one_frame",
       {{0, T::Down, {50, 60}}, {0, T::Up, {50, 60}}},
       {{true, false, true, {50, 60}}, {false, false, false, {50, 60}}}},
      // Several moves between frames: the frame sees the last position.
      {"moves_between_frames",
       {{0, T::Down, {10, 20}},
        {0, T::Move, {30, 40}},
        {2, T::Move, {50, 60}},
        {2, T::Move, {70, 80}},
        {3, T::Up, {90, 100}}},
       {{true, true, false, {30, 40}},
        {false, true, false, {30, 40}},
        {false, true, false, {70, 80}},
        {false, false, true, {90, 100}}}},
      {"two_strokes",
       {{0, T::Down, {200, 400}}, {1, T::Up, {220, 400}}, {2, T::Down, {600, 1000}}, {3, T::Up, {620, 1000}}},
       {{true, true, false, {200, 400}},
        {false, false, true, {220, 400}},
        {true, true, false, {600, 1000}},
        {false, false, true, {620, 1000}},
        {false, false, false, {620, 1000}}}},
  };
  return gestures;
}

// The screen pixel as SDL would report it: window points from the top-left.
Vector2 ToPoints(Vector2 screen) {
  const float ratio = static_cast<float>(kPixelsW) / static_cast<float>(kPointsW);
  return {screen.x / ratio, (static_cast<float>(kPixelsH) - screen.y) / ratio};
}
Vector2 ToTouch(Vector2 screen) {
  return {screen.x / static_cast<float>(kPixelsW), 1.0f - screen.y / static_cast<float>(kPixelsH)};
}

enum class Source { Scripted, Mouse, Touch };

TEST_F(InputTest, EveryGestureReadsTheSameFromAScriptAMouseAndATouch) {
  for (const Gesture& g : Gestures()) {
    for (Source source : {Source::Scripted, Source::Mouse, Source::Touch}) {
      SCOPED_TRACE(g.name + (source == Source::Scripted ? " scripted" : source == Source::Mouse ? " mouse" : " touch"));
      Input::Reset();
      if (source == Source::Scripted) {
        std::vector<PointerEvent> events;
        for (const GestureEvent& e : g.events) events.push_back({e.frame * kStep, e.type, e.screen, false});
        input->Play(ScriptedPointer(std::move(events)));
      }
      for (int frame = 0; frame < static_cast<int>(g.frames.size()); ++frame) {
        for (const GestureEvent& e : g.events) {
          if (e.frame != frame || source == Source::Scripted) continue;
          SDL_Event sdl{};
          if (source == Source::Mouse) {
            const Vector2 p = ToPoints(e.screen);
            sdl = e.type == PointerEvent::Type::Move ? MouseMotion(p)
                                                     : MouseButton(e.type == PointerEvent::Type::Down, p);
          } else {
            const Uint32 type = e.type == PointerEvent::Type::Down   ? SDL_FINGERDOWN
                                : e.type == PointerEvent::Type::Move ? SDL_FINGERMOTION
                                                                     : SDL_FINGERUP;
            sdl = Finger(type, 7, ToTouch(e.screen));
          }
          EXPECT_TRUE(Input::HandleEvent(sdl));
        }
        loop.RunFrame();
        const PointerState got = ReadPointer();
        const PointerState& want = g.frames[static_cast<size_t>(frame)];
        EXPECT_EQ(got.pressed, want.pressed) << "frame " << frame;
        EXPECT_EQ(got.held, want.held) << "frame " << frame;
        EXPECT_EQ(got.released, want.released) << "frame " << frame;
        // Touch positions travel as fractions of the window: equal to a fraction of a pixel.
        EXPECT_NEAR(got.position.x, want.position.x, 0.01f) << "frame " << frame;
        EXPECT_NEAR(got.position.y, want.position.y, 0.01f) << "frame " << frame;
        EXPECT_EQ(Input::touchCount(), source == Source::Touch && want.held ? 1 : 0) << "frame " << frame;
      }
      input->StopPlayback();
    }
  }
}

TEST_F(InputTest, AWorldStrokeLandsWhereTheCameraShowsIt) {
  Screen::SetSize(kPixelsW, kPixelsH);
  auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
  camera->SetOrthographicSize(5.0f);  // 1920 pixels over 10 units: 192 pixels a unit
  camera->transform().SetPosition({1.0f, 0.0f, -10.0f});

  using T = PointerEvent::Type;
  ScriptedPointer stroke({{0.0, T::Down, {1.0f, 0.0f}, true},
                          {kStep, T::Move, {2.0f, 1.5f}, true},
                          {2 * kStep, T::Up, {-1.0f, -2.0f}, true}});
  stroke.SetWorldToScreen([camera](Vector2 world) {
    const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
    return Vector2{s.x, s.y};
  });
  input->Play(std::move(stroke));

  const std::vector<PointerState> want = {{true, true, false, {540.0f, 960.0f}},
                                          {false, true, false, {540.0f + 192.0f, 960.0f + 1.5f * 192.0f}},
                                          {false, false, true, {540.0f - 2.0f * 192.0f, 960.0f - 2.0f * 192.0f}}};
  for (size_t frame = 0; frame < want.size(); ++frame) {
    loop.RunFrame();
    const PointerState got = ReadPointer();
    EXPECT_EQ(got.pressed, want[frame].pressed) << "frame " << frame;
    EXPECT_EQ(got.held, want[frame].held) << "frame " << frame;
    EXPECT_EQ(got.released, want[frame].released) << "frame " << frame;
    EXPECT_NEAR(got.position.x, want[frame].position.x, 0.01f) << "frame " << frame;
    EXPECT_NEAR(got.position.y, want[frame].position.y, 0.01f) << "frame " << frame;
  }
  EXPECT_TRUE(input->scripted()->finished());
}

TEST_F(InputTest, AWorldEventWithoutAConverterIsSkipped) {
  using T = PointerEvent::Type;
  input->Play(ScriptedPointer({{0.0, T::Down, {1.0f, 1.0f}, true}, {0.0, T::Down, {30.0f, 40.0f}, false}}));
  loop.RunFrame();
  EXPECT_EQ(ReadPointer(), (PointerState{true, true, false, {30.0f, 40.0f}}));
}

TEST_F(InputTest, KeysGoDownStayHeldAndComeUpOnce) {
  struct Row {
    std::vector<SDL_Event> events;
    bool down, held, up;
  };
  const std::vector<Row> rows = {
      {{Key(true, SDLK_a)}, true, true, false},
      {{Key(true, SDLK_a, /*repeat=*/true)}, false, true, false},  // the key repeat is no new press
      {{}, false, true, false},
      {{Key(false, SDLK_a)}, false, false, true},
      {{Key(false, SDLK_a)}, false, false, false},  // an up without a down is nothing
      {{Key(true, SDLK_a), Key(false, SDLK_a)}, true, false, true},
      {{}, false, false, false},
  };
  for (size_t frame = 0; frame < rows.size(); ++frame) {
    for (const SDL_Event& e : rows[frame].events) EXPECT_TRUE(Input::HandleEvent(e));
    loop.RunFrame();
    EXPECT_EQ(Input::GetKeyDown(SDLK_a), rows[frame].down) << "frame " << frame;
    EXPECT_EQ(Input::GetKey(SDLK_a), rows[frame].held) << "frame " << frame;
    EXPECT_EQ(Input::GetKeyUp(SDLK_a), rows[frame].up) << "frame " << frame;
    EXPECT_FALSE(Input::GetKey(SDLK_b)) << "frame " << frame;
  }
}

TEST_F(InputTest, OnlyTheFirstTouchIsThePointer) {
  Input::HandleEvent(Finger(SDL_FINGERDOWN, 1, {0.5f, 0.5f}));
  EXPECT_FALSE(Input::HandleEvent(Finger(SDL_FINGERDOWN, 2, {0.1f, 0.1f})));
  EXPECT_FALSE(Input::HandleEvent(Finger(SDL_FINGERMOTION, 2, {0.2f, 0.2f})));
  // SDL's mouse copy of the touch is not a second pointer.
  SDL_Event synthetic = MouseButton(true, {10, 10});
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Input::HandleEvent(synthetic));
  loop.RunFrame();
  EXPECT_EQ(ReadPointer(), (PointerState{true, true, false, {540.0f, 960.0f}}));
  EXPECT_FALSE(Input::HandleEvent(Finger(SDL_FINGERUP, 2, {0.2f, 0.2f})));
  loop.RunFrame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::HandleEvent(Finger(SDL_FINGERUP, 1, {0.25f, 0.5f}));
  loop.RunFrame();
  EXPECT_EQ(ReadPointer(), (PointerState{false, false, true, {270.0f, 960.0f}}));
}

// SDL reports the mouse in window points from the top-left; the game's screen is the
// drawable's pixels from the bottom-left. Each row: geometry, an SDL event, where it lands.
TEST_F(InputTest, SdlPositionsLandOnTheDrawablesPixels) {
  struct Row {
    const char* name;
    int pixelsW, pixelsH, pointsW, pointsH;
    SDL_Event event;
    Vector2 screen;
  };
  const std::vector<Row> rows = {
      {"no scaling", 540, 960, 540, 960, MouseButton(true, {100, 200}), {100, 760}},
      {"high-DPI button", 1080, 1920, 540, 960, MouseButton(true, {100, 200}), {200, 1520}},
      {"high-DPI motion at the centre", 1080, 1920, 540, 960, MouseMotion({270, 480}), {540, 960}},
      {"high-DPI top-left corner", 1080, 1920, 540, 960, MouseMotion({0, 0}), {0, 1920}},
      {"high-DPI bottom-right corner", 1080, 1920, 540, 960, MouseMotion({540, 960}), {1080, 0}},
      {"ratio 1.5", 810, 1440, 540, 960, MouseMotion({100, 200}), {150, 1140}},
      {"touch is a fraction of the window",
       1080,
       1920,
       540,
       960,
       Finger(SDL_FINGERDOWN, 3, {0.25f, 0.75f}),
       {270, 480}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Input::Reset();
    Input::SetScreenSize(row.pixelsW, row.pixelsH, row.pointsW, row.pointsH);
    EXPECT_TRUE(Input::HandleEvent(row.event));
    loop.RunFrame();
    const Vector3 p = Input::mousePosition();
    EXPECT_NEAR(p.x, row.screen.x, 1e-3f);
    EXPECT_NEAR(p.y, row.screen.y, 1e-3f);
  }
}

// The whole path on a high-DPI screen: a click at the window's centre reaches the
// world at the camera's centre, one at its top-left corner the view's top-left.
TEST_F(InputTest, AHighDpiClickReachesTheWorldUnderIt) {
  Screen::SetSize(kPixelsW, kPixelsH);
  auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
  camera->SetOrthographicSize(5.0f);
  const float halfWidth = 5.0f * static_cast<float>(kPixelsW) / static_cast<float>(kPixelsH);
  struct Row {
    Vector2 points;
    Vector2 world;
  };
  for (const Row& row :
       {Row{{270, 480}, {0.0f, 0.0f}}, Row{{0, 0}, {-halfWidth, 5.0f}}, Row{{135, 720}, {-halfWidth / 2.0f, -2.5f}}}) {
    Input::HandleEvent(MouseMotion(row.points));
    loop.RunFrame();
    const Vector3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    EXPECT_NEAR(world.x, row.world.x, 1e-4f) << row.points.x << "," << row.points.y;
    EXPECT_NEAR(world.y, row.world.y, 1e-4f) << row.points.x << "," << row.points.y;
  }
}

// The window tells Input its geometry; its events reach Input through the listener.
TEST(WindowInputTest, TheWindowsEventsReachInputOnItsGeometry) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto window = Window::Open(Window::Options{});
  if (!window) GTEST_SKIP() << "no video driver";
  Input::Reset();
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(window->sdl(), &pointsW, &pointsH);
  EXPECT_EQ(Input::screenSize(), Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  window->SetEventListener([](const SDL_Event& e) { Input::HandleEvent(e); });
  SDL_Event press = MouseButton(true, {static_cast<float>(pointsW), 0.0f});
  press.button.windowID = SDL_GetWindowID(window->sdl());
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  window->PumpEvents();
  Input::BeginFrame();
  // The top-right corner in window points is the drawable's top-right pixel.
  EXPECT_EQ(Input::mousePosition().x, static_cast<float>(Screen::width()));
  EXPECT_EQ(Input::mousePosition().y, static_cast<float>(Screen::height()));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  window.reset();
  Input::SetScreenSize(540, 960);
  Input::Reset();
}

}  // namespace
}  // namespace engine
