// The desktop window: portrait by default (540 x 960 points showing the 1080 x 1920
// design), resizable, high-DPI aware (the back buffer has the drawable's pixels),
// with a fullscreen toggle (F11 or Alt+Enter). PumpEvents reads SDL's events once a
// frame: it keeps Screen's size and Input's window geometry current (drawable pixels
// and window points, so that Input maps SDL's pointer positions onto the drawable)
// and notes Escape / Android back and close requests. Events then go to the
// listener (the app feeds them to Input::HandleEvent: Input is the one owner of the
// pointer).
// Owned by the app's window mode; one per process; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/render_device.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
 public:
  static constexpr int kDesignWidth = 1080;
  static constexpr int kDesignHeight = 1920;

  struct Options {
    std::string title = "bathline";
    int width = 540;  // window points
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool highDpi = true;
  };

  /// Opens the window and its renderer; null (with a logged error) when there is
  /// no display or SDL cannot make one.
  static std::unique_ptr<Window> Open(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  RenderDevice& device() const { return *device_; }

  /// Reads every pending event. Returns false once the window was asked to close.
  bool PumpEvents();
  bool closeRequested() const { return closeRequested_; }
  /// Whether the window has the keyboard focus / is minimised or hidden, as of the
  /// last PumpEvents. A window that lost focus or was minimised is what a phone game
  /// sent to the background is: the app pauses the game while either lasts.
  bool focused() const { return focused_; }
  bool minimized() const { return minimized_; }
  /// True for the frame in which Escape (or the Android back key) went down.
  bool backPressed() const { return backPressed_; }

  /// Sees every event after the window handled it (input, interface).
  void SetEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  /// Drawable pixels per window point.
  float pixelRatio() const;
  /// Refreshes Screen's size and density and Input's geometry from the drawable.
  void UpdateScreen();

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  std::function<void(const SDL_Event&)> listener_;
  bool closeRequested_ = false;
  bool backPressed_ = false;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimized_ = false;
};

}  // namespace engine
