// The SDL renderer everything is drawn with: either the window's renderer or, when
// headless, a software renderer over an SDL_Surface, so every picture can also be
// made without a display. Owns the SDL_Renderer; textures created on it die with it
// (Texture checks IsAlive before freeing). One thread: the main loop.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Texture;

namespace engine {

class RenderDevice {
 public:
  /// A software renderer drawing into a new width x height pixel surface.
  static std::unique_ptr<RenderDevice> CreateHeadless(int width, int height);
  /// The window's accelerated renderer (software when none is available); null on failure.
  static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, bool vsync);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
  /// Identity that outlives the device: textures remember which device made them.
  uint32_t id() const { return id_; }
  static bool IsAlive(uint32_t id);
  bool headless() const { return window_ == nullptr; }
  /// SDL's software renderer (headless always; a window without a GPU driver).
  bool software() const { return software_; }

  /// Size of the back buffer in pixels (the window's drawable size, high-DPI aware).
  int width() const;
  int height() const;
  /// Headless only: replaces the surface with one of the new size (contents lost).
  void ResizeHeadless(int width, int height);

  /// The back buffer's pixels (0xAARRGGBB words, pitchWords per row) when the CPU
  /// can draw on it directly: a software renderer whose current target is the back
  /// buffer (the headless surface, or the window surface SDL's software renderer
  /// draws into) in that format. Everything queued in SDL is drawn first, so CPU and
  /// SDL drawing can take turns. False otherwise: draw through SDL.
  bool BackBufferPixels(uint32_t*& pixels, int& pitchWords);
  /// Draws into target (null: the back buffer) from now on.
  void SetTarget(SDL_Texture* target);
  /// Reads the current target into out (RGB); false when SDL cannot read.
  bool ReadPixels(Image& out);
  /// Shows the frame (window) or finishes drawing it (headless surface).
  void Present();

 private:
  RenderDevice() = default;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless only
  SDL_Window* window_ = nullptr;    // window only (not owned)
  uint32_t id_ = 0;
  bool software_ = true;
  bool drawsIntoWindowSurface_ = false;  // SDL's own software renderer on a window
};

}  // namespace engine
