// One page of a texture atlas: a square texture filled region by region (glyphs of
// a typeface, rasterised vector art). Regions are shelf-packed with a one-texel gap,
// either on one shelf after another or, for cells of many heights (the glyphs of
// several sizes), on the open shelf whose height fits best;
// their pixels wait in a queue until the page is next drawn, go to the SDL texture
// with SDL_UpdateTexture and are dropped, so no CPU copy of the page is kept, except
// on a software renderer, whose frames the CPU draws from the page's pixels. When
// the page is drawn on a device that has none of its content (the first device, or
// a new one after the old died), the owner's repaint callback puts every region
// again before the upload. Regions carry their edge colour into the transparent
// margin, so linear filtering (on, as for every texture) never darkens an edge. One
// thread: the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class AtlasPage final : public Texture {
 public:
  enum class Packing {
    OneShelf,          // a new shelf when the current one is full
    ShelvesByHeight,   // every shelf stays open for cells of about its height
  };
  explicit AtlasPage(int size, Packing packing = Packing::OneShelf);

  /// Finds room for a w x h region; false when the page is full.
  bool Pack(int w, int h, int& x, int& y);
  /// Queues rgba (w x h, straight alpha, rows from the top) for (x, y).
  void Put(int x, int y, int w, int h, std::vector<uint8_t> rgba);
  /// Queues a one-channel coverage block as white with that alpha (glyphs).
  void PutCoverage(int x, int y, int w, int h, const uint8_t* alpha, int pitchBytes);
  /// Puts the page's regions again on a device that lost them (see the header).
  void SetRepaint(std::function<void(AtlasPage&)> repaint) { repaint_ = std::move(repaint); }
  /// Bytes waiting for the next upload.
  size_t pendingBytes() const;

  SDL_Texture* Acquire(RenderDevice& device) override;
  /// The page's pixels once it has been drawn on a software renderer.
  const uint8_t* cpuPixels() const override { return mirror_.empty() ? nullptr : mirror_.data(); }
  /// On a software renderer: puts the waiting regions into the CPU copy (made on
  /// first use); the texture is made only if SDL itself draws the page.
  void PrepareCpuPixels(RenderDevice& device) override;

 private:
  struct Pending {
    int x, y, w, h;
    std::vector<uint8_t> rgba;
  };
  struct Shelf {
    int y, height, x;  // top, height and used width
  };
  bool PackByHeight(int w, int h, int& x, int& y);
  void PutInMirror(const Pending& p);
  std::vector<Pending> pending_;
  std::vector<uint8_t> mirror_;  // software renderers only
  std::function<void(AtlasPage&)> repaint_;
  Packing packing_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // OneShelf
  std::vector<Shelf> shelves_;                // ShelvesByHeight
  bool uploadedOnce_ = false;
};

}  // namespace engine
