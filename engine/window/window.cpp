/*
 * Creates an SDL window with its render device, then turns SDL's event queue into flags the app
 * can poll. Open builds both in order and publishes the first geometry through UpdateScreen;
 * resize events and fullscreen changes later come back to that same method. PumpEvents resets the
 * per-frame back flag, applies each event to the window's own state and only then passes it to the
 * listener, so listeners see geometry that is already current.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const Options& options) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("video: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Makes Android deliver Back as an SDLK_AC_BACK key event, which PumpEvents turns into
  // backPressed_.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    Log::Error("window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 180, 320);
  w->fullscreen_ = options.fullscreen;
  w->device_ = RenderDevice::CreateForWindow(w->window_, options.vsync);
  // Returning here destroys w, whose destructor also closes the SDL window just created.
  if (!w->device_) return nullptr;
  w->UpdateScreen();
  return w;
}

Window::~Window() {
  // The device was created for this window, so it must go before the window does.
  device_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

float Window::pixelRatio() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // A 1080 pixel drawable over a 540 point window gives 2; a zero width falls back to 1 instead of
  // dividing by zero.
  return ww > 0 ? static_cast<float>(device_->width()) / static_cast<float>(ww) : 1.0f;
}

void Window::UpdateScreen() {
  float ddpi = 96.0f;
  int display = SDL_GetWindowDisplayIndex(window_);
  // A negative display index skips the DPI query, and a failed query puts 96 back in case ddpi was
  // touched.
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 96.0f;
  Screen::SetSize(device_->width(), device_->height());
  Screen::SetDensity(ddpi, pixelRatio());
  int pointsWidth = 0, pointsHeight = 0;
  SDL_GetWindowSize(window_, &pointsWidth, &pointsHeight);
  Input::SetScreenSize(device_->width(), device_->height(), pointsWidth, pointsHeight);
}

void Window::SetFullscreen(bool fullscreen) {
  // The flag changes only when SDL accepts the switch, so after a refusal the next toggle asks for
  // the same mode again.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
  UpdateScreen();
}

bool Window::PumpEvents() {
  backPressed_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreen();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) minimized_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          minimized_ = false;
        break;
      case SDL_KEYDOWN:
        // This leaves the switch, not the loop: held keys cannot toggle fullscreen repeatedly, yet
        // the listener still receives the repeats.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) backPressed_ = true;
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
          ToggleFullscreen();
        break;
      default:
        break;
    }
    if (listener_) listener_(e);
  }
  return !closeRequested_;
}

}  // namespace engine
