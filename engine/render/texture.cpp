/*
 * Keeps pictures in memory and their SDL textures in step. Acquire replaces an SDL texture that
 * belongs to another or a dead device, and for Texture2D uploads the pixels while dirty_ is set.
 * Edits touch only memory and raise that flag, so many edits between two draws cost one upload. A
 * RenderTexture has no CPU copy, so its contents are lost when its SDL texture is remade.
 */
#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace engine {

Texture::~Texture() { Release(); }

void Texture::PixelsChanged() {
  static uint64_t next = 0;  // one thread: the main loop
  // The counter is shared by all textures, so a new texture at a freed one's address cannot pass
  // for it in a cache.
  pixelsVersion_ = ++next;
}

void Texture::Release() {
  // SDL frees a renderer's textures along with the renderer, so after the device's end the pointer
  // may only be forgotten.
  if (sdl_ && RenderDevice::IsAlive(deviceId_)) SDL_DestroyTexture(sdl_);
  sdl_ = nullptr;
  deviceId_ = 0;
}

void Texture::SetSmooth(bool value) {
  smooth_ = value;
  if (sdl_ && RenderDevice::IsAlive(deviceId_))
    SDL_SetTextureScaleMode(sdl_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// Sides below 1 become 1, so the pixels never start out empty; Acquire reads an empty vector as
// pixels already dropped.
Texture2D::Texture2D(int width, int height)
    : Texture(std::max(1, width), std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = c.R8();
  p[1] = c.G8();
  p[2] = c.B8();
  p[3] = c.A8();
  MarkDirty();
}

void Texture2D::Fill(Color c) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.R8();
    pixels_[i + 1] = c.G8();
    pixels_[i + 2] = c.B8();
    pixels_[i + 3] = c.A8();
  }
  MarkDirty();
}

// Clipping is per texel, so the block may hang over any edge, negative x or y included. pitchBytes
// may exceed w * 4 when source rows are padded.
void Texture2D::Blit(int x, int y, int w, int h, const uint8_t* rgba, int pitchBytes) {
  for (int row = 0; row < h; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < w; ++col) {
      int tx = x + col;
      if (tx < 0 || tx >= width_) continue;
      std::memcpy(&pixels_[(static_cast<size_t>(ty) * static_cast<size_t>(width_) + static_cast<size_t>(tx)) * 4],
                  rgba + static_cast<size_t>(row) * static_cast<size_t>(pitchBytes) + static_cast<size_t>(col) * 4, 4);
    }
  }
  MarkDirty();
}

SDL_Texture* Texture2D::Acquire(RenderDevice& device) {
  if (!sdl_ || deviceId_ != device.id() || !RenderDevice::IsAlive(deviceId_)) {
    if (!keepPixels_ && pixels_.empty()) return nullptr;  // uploaded once to a device that is gone
    Release();
    sdl_ = SDL_CreateTexture(device.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!sdl_) {
      Log::Error("texture {}x{}: {}", width_, height_, SDL_GetError());
      return nullptr;
    }
    deviceId_ = device.id();
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // A new SDL texture holds no picture yet, so the pixels must go up even if nothing was edited
    // since the last upload.
    dirty_ = true;
  }
  if (dirty_ && !pixels_.empty()) {
    SDL_UpdateTexture(sdl_, nullptr, pixels_.data(), width_ * 4);
    dirty_ = false;
    if (!keepPixels_) {
      pixels_.clear();
      pixels_.shrink_to_fit();
    }
  }
  return sdl_;
}

void RenderTexture::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  Release();
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  PixelsChanged();
}

SDL_Texture* RenderTexture::Acquire(RenderDevice& device) {
  if (!sdl_ || deviceId_ != device.id() || !RenderDevice::IsAlive(deviceId_)) {
    Release();
    sdl_ = SDL_CreateTexture(device.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!sdl_) {
      Log::Error("render texture {}x{}: {}", width_, height_, SDL_GetError());
      return nullptr;
    }
    deviceId_ = device.id();
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return sdl_;
}

bool RenderTexture::ReadPixels(RenderDevice& device, Image& out) {
  SDL_Texture* tex = Acquire(device);
  if (!tex) return false;
  // The device reads from its current target, so this texture takes that place briefly and the
  // former target returns even when the read fails.
  SDL_Texture* previous = SDL_GetRenderTarget(device.sdl());
  device.SetTarget(tex);
  bool ok = device.ReadPixels(out);
  device.SetTarget(previous);
  return ok;
}

}  // namespace engine
