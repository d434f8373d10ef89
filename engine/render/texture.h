// Pictures that batches can sample: Texture is the common face (size, filtering,
// the SDL texture on a given device), Texture2D holds RGBA pixels made and filled at
// run time (glyph atlases, generated art), RenderTexture is a target that cameras
// draw into and that can be read back. Shared through std::shared_ptr; the SDL side
// is made lazily on the device that draws it and rebuilt if that device changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/image.h"

struct SDL_Texture;

namespace engine {

class RenderDevice;

class Texture {
 public:
  Texture(int width, int height) : width_(width), height_(height) { PixelsChanged(); }
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Linear filtering (default) or nearest.
  bool smooth() const { return smooth_; }
  void SetSmooth(bool value);

  /// The SDL texture on device, created or refreshed as needed; null on failure.
  virtual SDL_Texture* Acquire(RenderDevice& device) = 0;
  /// The texels as straight-alpha RGBA bytes, rows from the top, when a CPU copy is
  /// held (what the software rasteriser samples); null otherwise.
  virtual const uint8_t* cpuPixels() const { return nullptr; }
  /// Brings cpuPixels up to date for drawing on device (an atlas page puts its
  /// waiting regions).
  virtual void PrepareCpuPixels(RenderDevice& /*device*/) {}
  /// Changes whenever cpuPixels may have changed, to a value no texture of this
  /// process has had before: what a copy derived from the pixels is checked against.
  uint64_t pixelsVersion() const { return pixelsVersion_; }

 protected:
  /// Gives pixelsVersion a new value; called by every change of the CPU pixels.
  void PixelsChanged();
  /// Frees the SDL side if its device is still alive.
  void Release();
  SDL_Texture* sdl_ = nullptr;
  uint32_t deviceId_ = 0;
  int width_;
  int height_;
  bool smooth_ = true;

 private:
  uint64_t pixelsVersion_ = 0;
};

class Texture2D final : public Texture {
 public:
  /// Transparent black pixels.
  Texture2D(int width, int height);

  Color GetPixel(int x, int y) const;
  /// (0, 0) is the top-left texel. Changes reach the GPU on the next Acquire.
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  /// RGBA bytes, row-major from the top; mark changes with MarkDirty. Taking them
  /// for writing counts as a change.
  std::vector<uint8_t>& pixels() {
    PixelsChanged();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void MarkDirty() {
    dirty_ = true;
    PixelsChanged();
  }
  /// With false, the pixels are dropped once uploaded (pictures made once, such as
  /// cached layers): no CPU copy stays, and the texture cannot move to a new device.
  void SetKeepPixels(bool keep) { keepPixels_ = keep; }
  /// Copies a w x h RGBA block to (x, y).
  void Blit(int x, int y, int w, int h, const uint8_t* rgba, int pitchBytes);

  SDL_Texture* Acquire(RenderDevice& device) override;
  const uint8_t* cpuPixels() const override { return pixels_.empty() ? nullptr : pixels_.data(); }

 private:
  std::vector<uint8_t> pixels_;
  bool dirty_ = true;
  bool keepPixels_ = true;
};

class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height) : Texture(width, height) {}
  /// Changes the size; the contents are lost.
  void Resize(int width, int height);
  /// Notes that a camera drew into the texture: what samples it changed with it
  /// (pixelsVersion moves on, so a cached layer showing it is made again).
  void MarkDrawn() { PixelsChanged(); }
  SDL_Texture* Acquire(RenderDevice& device) override;
  /// Reads the contents back as RGB through device (the device it was drawn on).
  bool ReadPixels(RenderDevice& device, Image& out);
};

}  // namespace engine
