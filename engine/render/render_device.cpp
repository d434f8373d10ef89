/*
 * Creates the SDL renderer for a window or an offscreen surface, and lets the CPU reach the back
 * buffer where its format allows. Each usable renderer has an id in a shared list, which is how
 * textures can tell whether the renderer that made them still exists. Drawing, reading and the
 * pixel access all depend on the target set last, and Present ends the frame.
 */
#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
std::vector<uint32_t>& LiveIds() {
  static std::vector<uint32_t> ids;
  return ids;
}
// Ids start at 1, which leaves 0 free to mean no device.
uint32_t NextId() {
  static uint32_t next = 0;
  return ++next;
}
}  // namespace

// Sizes below 1 are raised to 1, so 0 x -5 gives a 1 x 1 surface. The id is taken last: a device
// that fails halfway never enters the live list.
std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height) {
  std::unique_ptr<RenderDevice> d(new RenderDevice());
  d->surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!d->surface_) {
    Log::Error("headless surface {}x{}: {}", width, height, SDL_GetError());
    return nullptr;
  }
  d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
  if (!d->renderer_) {
    Log::Error("software renderer: {}", SDL_GetError());
    SDL_FreeSurface(d->surface_);
    // Cleared because d is destroyed on return, and its destructor would free the surface a second
    // time.
    d->surface_ = nullptr;
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
  d->id_ = NextId();
  LiveIds().push_back(d->id_);
  return d;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window, bool vsync) {
  std::unique_ptr<RenderDevice> d(new RenderDevice());
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  d->renderer_ = SDL_CreateRenderer(window, -1, flags);
  // The second try asks for SDL's software renderer and leaves out the acceleration and vsync
  // flags.
  if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!d->renderer_) {
    Log::Error("window renderer: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  // A failed query counts as software; info was zeroed, so its name is then null and the tests
  // below handle that.
  d->software_ = SDL_GetRendererInfo(d->renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  Log::Info("Renderer: {}{}", info.name ? info.name : "?", d->software_ ? " (software)" : "");
  d->drawsIntoWindowSurface_ = info.name && SDL_strcmp(info.name, "software") == 0;
  d->window_ = window;
  d->id_ = NextId();
  LiveIds().push_back(d->id_);
  return d;
}

// The id goes first, so IsAlive is already false when SDL destroys the renderer along with its
// textures. The renderer goes before the surface it draws into.
RenderDevice::~RenderDevice() {
  auto& ids = LiveIds();
  ids.erase(std::remove(ids.begin(), ids.end(), id_), ids.end());
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool RenderDevice::IsAlive(uint32_t id) {
  const auto& ids = LiveIds();
  return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

int RenderDevice::width() const {
  if (surface_) return surface_->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderDevice::height() const {
  if (surface_) return surface_->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderDevice::ResizeHeadless(int width, int height) {
  // Does nothing for a window's device, or when the size is unchanged, which keeps the id and the
  // existing textures valid.
  if (!surface_ || (surface_->w == width && surface_->h == height)) return;
  // A software renderer is bound to its surface: make a new pair and keep the id
  // retired so textures of the old renderer are recreated.
  auto& ids = LiveIds();
  ids.erase(std::remove(ids.begin(), ids.end(), id_), ids.end());
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // The blend mode belongs to the renderer, so the new one needs it set again.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  id_ = NextId();
  ids.push_back(id_);
}

bool RenderDevice::BackBufferPixels(uint32_t*& pixels, int& pitchWords) {
  if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  SDL_Surface* surface = surface_;
  if (!surface) {
    // SDL's software renderer draws a window into the window's surface.
    if (!drawsIntoWindowSurface_) return false;
    surface = SDL_GetWindowSurface(window_);
    int w = 0, h = 0;
    // The surface must match the renderer's output size, or rows and columns worked out from
    // width() and height() would not fit its pixels.
    if (!surface || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || surface->w != w || surface->h != h)
      return false;
  }
  const SDL_PixelFormat* f = surface->format;
  // Requires 32-bit words with red, green and blue at fixed places, so opaque red is 0xFFFF0000.
  // Alpha's mask is not tested, so a surface without alpha passes too. The pitch must divide by 4
  // because it is returned in words: 2560 bytes become 640.
  if (f->BytesPerPixel != 4 || f->Rmask != 0x00FF0000u || f->Gmask != 0x0000FF00u || f->Bmask != 0x000000FFu ||
      SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0)
    return false;
  // Draws what SDL has queued before the pointer is used; otherwise earlier SDL drawing would land
  // on top of later CPU drawing.
  SDL_RenderFlush(renderer_);
  pixels = static_cast<uint32_t*>(surface->pixels);
  pitchWords = surface->pitch / 4;
  return pixels != nullptr;
}

void RenderDevice::SetTarget(SDL_Texture* target) { SDL_SetRenderTarget(renderer_, target); }

bool RenderDevice::ReadPixels(Image& out) {
  int w = 0, h = 0;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (target) {
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  } else {
    w = width();
    h = height();
  }
  // Three bytes per pixel with no padding between rows: 4 x 2 pixels take 24 bytes. Reading into a
  // local buffer leaves out untouched on failure.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
    Log::Error("read pixels: {}", SDL_GetError());
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels = std::move(rgb);
  return true;
}

void RenderDevice::Present() {
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);  // a surface has nothing to show, but the frame is drawn now
  }
}

}  // namespace engine
