// The player's input as the game reads it each frame: the primary pointer (mouse
// button 0 or the first touch) with pressed-this-frame, held and released-this-frame,
// its screen position, other mouse buttons, and keys.
//
// Screen positions are pixels of the drawable with the origin at the bottom-left
// corner, y up (as cameras and the interface expect). SDL reports the mouse in
// window points from the top-left, and touches as 0..1 over the window; Input is the
// one place that turns them into screen pixels (WindowPointToScreen, TouchToScreen),
// using the geometry the window sets (SetScreenSize). On a high-DPI display the
// drawable has more pixels than the window has points, so points are scaled.
//
// Events arrive between frames (HandleEvent from the window's SDL pump, or the
// Push* calls of a ScriptedPointer); BeginFrame, called once at the start of each
// frame by InputSystem, latches them so that every reader in the frame sees the same
// state. Two views of the same events:
//   - the state: pressed this frame, held, released this frame, the position. A
//     press and release inside one frame reads as pressed and released in that
//     frame, not held; two taps in one frame read as one.
//   - the list (pointerEvents): every press, move, release and wheel turn of the
//     primary pointer since the last frame, in order, each at its own position.
//     The interface reads this, so that a press off a button and a release on it
//     do not click, and two quick taps click twice.
// One process-wide state, main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/input/pointer_event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Input {
 public:
  using KeyCode = SDL_Keycode;
  static constexpr int kMouseButtons = 3;  // 0 left (primary), 1 right, 2 middle

  // Frame state (latched at BeginFrame).
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in pixels, origin bottom-left (z = 0).
  static Vector3 mousePosition();
  /// 1 while the primary pointer is held by a touch, else 0.
  static int touchCount();
  /// The primary pointer's events of this frame, oldest first.
  static const std::vector<PointerEvent>& pointerEvents();
  /// Wheel steps turned this frame (x right, y away from the user).
  static Vector2 mouseScrollDelta();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // Feeding (between frames).
  /// Takes mouse (buttons, motion, wheel), touch and key events; others are
  /// ignored. Returns whether used.
  static bool HandleEvent(const SDL_Event& event);
  /// Primary pointer at a screen position (pixels, origin bottom-left).
  static void PushPointerDown(Vector2 screen, int button = 0);
  static void PushPointerMove(Vector2 screen);
  static void PushPointerUp(Vector2 screen, int button = 0);
  /// The wheel turned by steps with the pointer at a screen position.
  static void PushScroll(Vector2 screen, Vector2 steps);
  static void PushKey(KeyCode key, bool down);

  /// Latches the events since the last call; once per frame (InputSystem).
  static void BeginFrame();
  /// The drawable's size in pixels and the window's in points (SDL's mouse units).
  static void SetScreenSize(int widthPixels, int heightPixels, int widthPoints, int heightPoints);
  /// A screen whose pixels are its points (no high-DPI scaling).
  static void SetScreenSize(int width, int height) { SetScreenSize(width, height, width, height); }
  /// The drawable's size in pixels.
  static Vector2 screenSize();
  /// A position in window points (origin top-left, y down) as screen pixels.
  static Vector2 WindowPointToScreen(float x, float y);
  /// A touch position (0..1 over the window, origin top-left) as screen pixels.
  static Vector2 TouchToScreen(float x, float y);
  /// Forgets everything (tests, scene changes).
  static void Reset();

 private:
  struct State {
    // Live (between frames).
    bool held[kMouseButtons] = {false, false, false};
    bool downSince[kMouseButtons] = {false, false, false};
    bool upSince[kMouseButtons] = {false, false, false};
    Vector2 position{};
    bool touchActive = false;
    int64_t touchFinger = 0;
    std::vector<PointerEvent> events;
    Vector2 scrollSince{};
    std::unordered_set<KeyCode> keysHeld, keysDownSince, keysUpSince;
    // Latched (this frame).
    bool frameDown[kMouseButtons] = {false, false, false};
    bool frameHeld[kMouseButtons] = {false, false, false};
    bool frameUp[kMouseButtons] = {false, false, false};
    Vector2 framePosition{};
    bool frameTouch = false;
    std::vector<PointerEvent> frameEvents;
    Vector2 frameScroll{};
    std::unordered_set<KeyCode> frameKeysHeld, frameKeysDown, frameKeysUp;
    // The desktop window's default size (see Window::Options) until told otherwise.
    int screenWidth = 540;
    int screenHeight = 960;
    int windowWidth = 540;
    int windowHeight = 960;
  };
  static State& S();
};

}  // namespace engine
