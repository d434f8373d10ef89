#include "engine/render/atlas_page.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace engine {

AtlasPage::AtlasPage(int size, Packing packing) : Texture(size, size), packing_(packing) {}

bool AtlasPage::PackByHeight(int w, int h, int& x, int& y) {
  // The tightest open shelf that takes the cell, wasting at most an eighth of it in
  // height; else a new shelf below the last.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.x + w + 1 > width_ || s.height < h || s.height - h > std::max(1, h / 8)) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height + 1;
    if (top + h + 1 > height_) return false;
    shelves_.push_back({top, h, 0});
    best = &shelves_.back();
  }
  x = best->x + 1;
  y = best->y + 1;
  best->x += w + 1;
  return true;
}

bool AtlasPage::Pack(int w, int h, int& x, int& y) {
  if (w + 2 > width_ || h + 2 > height_) return false;
  if (packing_ == Packing::ShelvesByHeight) return PackByHeight(w, h, x, y);
  if (shelfX_ + w + 1 > width_) {
    shelfX_ = 0;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > height_) return false;
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void AtlasPage::Put(int x, int y, int w, int h, std::vector<uint8_t> rgba) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
  pending_.push_back({x, y, w, h, std::move(rgba)});
}

void AtlasPage::PutCoverage(int x, int y, int w, int h, const uint8_t* alpha, int pitchBytes) {
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = alpha[static_cast<size_t>(row) * static_cast<size_t>(pitchBytes) + static_cast<size_t>(col)];
    }
  }
  Put(x, y, w, h, std::move(rgba));
}

size_t AtlasPage::pendingBytes() const {
  size_t n = 0;
  for (const Pending& p : pending_) n += p.rgba.size();
  return n;
}

void AtlasPage::PutInMirror(const Pending& p) {
  if (mirror_.empty() || p.x < 0 || p.y < 0 || p.x + p.w > width_ || p.y + p.h > height_) return;
  // The pixels version stays: a region goes only where nothing was packed before (or
  // comes back as it was, in a repaint), so what was drawn from the page still shows
  // the same, and the layers and tinted copies made from it stay valid.
  for (int row = 0; row < p.h; ++row) {
    std::memcpy(&mirror_[(static_cast<size_t>(p.y + row) * static_cast<size_t>(width_) + static_cast<size_t>(p.x)) * 4],
                &p.rgba[static_cast<size_t>(row) * static_cast<size_t>(p.w) * 4], static_cast<size_t>(p.w) * 4);
  }
}

void AtlasPage::PrepareCpuPixels(RenderDevice& device) {
  if (!device.software()) return;
  if (mirror_.empty()) {
    mirror_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    PixelsChanged();
    // What went to a texture only comes back through the owner.
    if (uploadedOnce_ && repaint_) {
      pending_.clear();
      repaint_(*this);
    }
  }
  const bool texture = sdl_ && deviceId_ == device.id() && RenderDevice::IsAlive(deviceId_);
  for (const Pending& p : pending_) {
    PutInMirror(p);
    if (texture) {
      SDL_Rect r{p.x, p.y, p.w, p.h};
      SDL_UpdateTexture(sdl_, &r, p.rgba.data(), p.w * 4);
    }
  }
  if (!pending_.empty()) uploadedOnce_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
}

SDL_Texture* AtlasPage::Acquire(RenderDevice& device) {
  if (!sdl_ || deviceId_ != device.id() || !RenderDevice::IsAlive(deviceId_)) {
    Release();
    sdl_ = SDL_CreateTexture(device.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!sdl_) {
      Log::Error("atlas page {}x{}: {}", width_, height_, SDL_GetError());
      return nullptr;
    }
    deviceId_ = device.id();
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!mirror_.empty()) {
      // The CPU's copy holds every region put so far.
      SDL_UpdateTexture(sdl_, nullptr, mirror_.data(), width_ * 4);
    } else {
      // A fresh texture starts undefined: clear it, then bring back what an earlier
      // device had.
      std::vector<uint8_t> clear(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
      SDL_UpdateTexture(sdl_, nullptr, clear.data(), width_ * 4);
      if (uploadedOnce_ && repaint_) {
        pending_.clear();
        repaint_(*this);
      }
    }
  }
  for (const Pending& p : pending_) {
    SDL_Rect r{p.x, p.y, p.w, p.h};
    SDL_UpdateTexture(sdl_, &r, p.rgba.data(), p.w * 4);
    PutInMirror(p);
  }
  if (!pending_.empty()) uploadedOnce_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
  return sdl_;
}

}  // namespace engine
