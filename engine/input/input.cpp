/*
 * Gathers pointer, touch, wheel and key events as they arrive and hands them to the frame in one
 * step. HandleEvent converts SDL's coordinates and calls the Push methods, which change the live
 * fields and append to the event list; scripted strokes enter through the same Push methods.
 * BeginFrame copies the live fields to the frame fields and empties what was gathered since the
 * last call. The button, key, pointer and wheel getters read only frame fields, so an event pushed
 * after BeginFrame shows in the next frame.
 */
#include "engine/input/input.h"

namespace engine {

// Built on first use, so it doesn't depend on the order in which globals are initialised.
Input::State& Input::S() {
  static State state;
  return state;
}

namespace {
PointerEvent At(PointerEvent::Type type, Vector2 screen) {
  PointerEvent e;
  e.type = type;
  e.position = screen;
  return e;
}
// Guards the array indexes: a getter asked for a button out of range answers false without reading
// the array.
bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
// SDL numbers the middle button before the right one, the reverse of the order here, so
// subtracting one would not do.
int FromSdlButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().frameDown[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().frameHeld[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().frameUp[b]; }
Vector3 Input::mousePosition() { return {S().framePosition.x, S().framePosition.y, 0.0f}; }
int Input::touchCount() { return S().frameTouch ? 1 : 0; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().frameEvents; }
Vector2 Input::mouseScrollDelta() { return S().frameScroll; }
bool Input::GetKeyDown(KeyCode k) { return S().frameKeysDown.contains(k); }
bool Input::GetKey(KeyCode k) { return S().frameKeysHeld.contains(k); }
bool Input::GetKeyUp(KeyCode k) { return S().frameKeysUp.contains(k); }

void Input::PushPointerDown(Vector2 screen, int button) {
  if (!ValidButton(button)) return;
  State& s = S();
  // Only the primary button's own press is a Down in the list; anything else that
  // carries a position is a move of the pointer there.
  if (button != 0 || s.held[button]) PushPointerMove(screen);
  // A second press of a held button has moved the pointer above, but must not count as a new
  // press.
  if (s.held[button]) return;
  s.held[button] = true;
  // Stays set until BeginFrame even if the button is released first, so a quick click isn't lost.
  s.downSince[button] = true;
  if (button != 0) return;
  // Set directly rather than through PushPointerMove, so that no Move is listed before the Down.
  s.position = screen;
  s.events.push_back(At(PointerEvent::Type::Down, screen));
}

void Input::PushPointerMove(Vector2 screen) {
  State& s = S();
  if (s.position == screen) return;
  s.position = screen;
  s.events.push_back(At(PointerEvent::Type::Move, screen));
}

void Input::PushScroll(Vector2 screen, Vector2 steps) {
  State& s = S();
  s.position = screen;
  // Adds up over the frame: two turns of one step read as 2, while the list keeps both events.
  s.scrollSince += steps;
  PointerEvent e = At(PointerEvent::Type::Scroll, screen);
  e.scrollDelta = steps;
  s.events.push_back(e);
}

void Input::PushPointerUp(Vector2 screen, int button) {
  if (!ValidButton(button)) return;
  State& s = S();
  // A release without a press, or of another button, counts only as a move.
  if (button != 0 || !s.held[button]) PushPointerMove(screen);
  if (!s.held[button]) return;
  s.held[button] = false;
  s.upSince[button] = true;
  if (button != 0) return;
  s.position = screen;
  s.events.push_back(At(PointerEvent::Type::Up, screen));
}

void Input::PushKey(KeyCode key, bool down) {
  State& s = S();
  if (down) {
    // insert reports whether the key was new, so a repeated press of a held key isn't a second key
    // down.
    if (s.keysHeld.insert(key).second) s.keysDownSince.insert(key);
  } else if (s.keysHeld.erase(key) > 0) {
    s.keysUpSince.insert(key);
  }
}

bool Input::HandleEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // the touch itself is handled
      int b = FromSdlButton(e.button.button);
      if (b < 0) return false;
      Vector2 p = WindowPointToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        PushPointerDown(p, b);
      else
        PushPointerUp(p, b);
      return true;
    }
    case SDL_MOUSEMOTION:
      // While a finger is the pointer, mouse motion must not pull it away.
      if (e.motion.which == SDL_TOUCH_MOUSEID || s.touchActive) return false;
      PushPointerMove(WindowPointToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // SDL negates the steps when the direction is flipped; multiplying by -1 undoes that, so y =
      // -1 becomes 1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      PushScroll(s.position, {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vector2 p = TouchToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        if (s.touchActive) return false;  // only the first touch is the pointer
        s.touchActive = true;
        s.touchFinger = e.tfinger.fingerId;
        PushPointerDown(p, 0);
      } else if (s.touchActive && e.tfinger.fingerId == s.touchFinger) {
        if (e.type == SDL_FINGERMOTION) {
          PushPointerMove(p);
        } else {
          PushPointerUp(p, 0);
          s.touchActive = false;
        }
      } else {
        return false;
      }
      return true;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped but still reported as used.
      if (e.key.repeat) return true;
      PushKey(e.key.keysym.sym, true);
      return true;
    case SDL_KEYUP:
      PushKey(e.key.keysym.sym, false);
      return true;
    default:
      return false;
  }
}

void Input::BeginFrame() {
  State& s = S();
  for (int b = 0; b < kMouseButtons; ++b) {
    s.frameDown[b] = s.downSince[b];
    s.frameUp[b] = s.upSince[b];
    s.frameHeld[b] = s.held[b];
    s.downSince[b] = s.upSince[b] = false;
  }
  s.framePosition = s.position;
  // A tap that starts and ends between two frames leaves this false, though frameDown and frameUp
  // are both set.
  s.frameTouch = s.touchActive;
  // Swapping reuses both vectors' storage. The clear that follows drops the previous frame's
  // events, so a reference from pointerEvents shows new contents after each call.
  s.frameEvents.swap(s.events);
  s.events.clear();
  s.frameScroll = s.scrollSince;
  s.scrollSince = {};
  s.frameKeysHeld = s.keysHeld;
  s.frameKeysDown = std::move(s.keysDownSince);
  s.frameKeysUp = std::move(s.keysUpSince);
  // A moved-from set has unspecified contents, so it is cleared before new keys are gathered.
  s.keysDownSince.clear();
  s.keysUpSince.clear();
}

void Input::SetScreenSize(int widthPixels, int heightPixels, int widthPoints, int heightPoints) {
  State& s = S();
  s.screenWidth = widthPixels;
  s.screenHeight = heightPixels;
  // A window not yet sized (0 points) maps points one to one rather than to nothing.
  s.windowWidth = widthPoints > 0 ? widthPoints : widthPixels;
  s.windowHeight = heightPoints > 0 ? heightPoints : heightPixels;
}

// With 1080 by 1920 pixels over 540 by 960 points, the point (100, 50) is scaled by 2 and flipped
// to (200, 1820).
Vector2 Input::WindowPointToScreen(float x, float y) {
  const State& s = S();
  const float sx = s.windowWidth > 0 ? static_cast<float>(s.screenWidth) / static_cast<float>(s.windowWidth) : 1.0f;
  const float sy = s.windowHeight > 0 ? static_cast<float>(s.screenHeight) / static_cast<float>(s.windowHeight) : 1.0f;
  return {x * sx, static_cast<float>(s.screenHeight) - y * sy};
}

// On a 540 by 960 screen, the touch (0.5, 0.25) becomes (270, 720).
Vector2 Input::TouchToScreen(float x, float y) {
  const State& s = S();
  return {x * static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight) * (1.0f - y)};
}

Vector2 Input::screenSize() { return {static_cast<float>(S().screenWidth), static_cast<float>(S().screenHeight)}; }

void Input::Reset() {
  State& s = S();
  // The screen's geometry belongs to the window, not to the input state.
  const int sw = s.screenWidth, sh = s.screenHeight, ww = s.windowWidth, wh = s.windowHeight;
  // Held buttons are forgotten too, so a release that arrives afterwards is at most a move.
  s = State{};
  SetScreenSize(sw, sh, ww, wh);
}

}  // namespace engine
