// Turns sorted DrawBatches into SDL_RenderGeometry calls on a device's current
// target, and draws batches offscreen into straight-alpha RGBA pixels (what the art
// atlas and the cached layers are made of). Consecutive batches with the same
// texture and blend go out as one call. Keeps its vertex buffers between calls, so
// a frame allocates nothing once warm. On a software renderer whose target the CPU
// can reach (the back buffer: RenderDevice::BackBufferPixels) and for offscreen
// pictures, batches are drawn by the SoftwareRasteriser instead, which costs what
// their pixels cost rather than SDL's per-triangle and per-copy overhead; batches
// whose texture has no CPU pixels still go through SDL. Used by the RenderSystem;
// one thread.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/raster_bands.h"
#include "engine/render/software_rasteriser.h"

namespace engine {

class RenderDevice;
class RenderTexture;

class BatchSubmitter {
 public:
  /// Draws batches onto the device's current target. worldToPixels maps World
  /// batches to target pixels (y down); Screen batches are flipped by
  /// targetHeightPixels; offset (pixels) is then taken off every point. Returns the
  /// number of SDL draw calls.
  int Submit(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& worldToPixels,
             int targetHeightPixels, Vector2 offset = {});

  /// Draws batches into a transparent width x height picture and returns it as
  /// straight (not premultiplied) RGBA bytes, rows from the top, with the colour of
  /// the nearest covered texel carried into fully transparent ones (so filtering at
  /// an edge never darkens it). The device's target and clip are restored. False
  /// when SDL cannot make or read the picture.
  /// The picture shows the target area from offset (pixels, y down) on, as Submit
  /// maps it.
  bool Rasterise(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& worldToPixels,
                 int targetHeightPixels, Vector2 offset, int width, int height, std::vector<uint8_t>& rgba);

  /// The CPU rasteriser where it can draw (on by default); off sends everything to SDL.
  void SetSoftwareRasterEnabled(bool enabled) { cpuEnabled_ = enabled; }
  bool softwareRasterEnabled() const { return cpuEnabled_; }

  /// Draws batches on the CPU into a width x height picture filled with background
  /// first (0xAARRGGBB words, as SoftwareRasteriser draws them; over a transparent
  /// background the result is premultiplied). False, with nothing drawn, when the
  /// rasteriser is off or a batch's texture has no CPU pixels.
  bool RasteriseOnCpu(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& worldToPixels,
                      int targetHeightPixels, Vector2 offset, uint32_t background, int width, int height,
                      std::vector<uint32_t>& argb);

  /// Banded drawing of the back buffer (RasterBands): from BeginBands on, what Submit
  /// draws there on the CPU is recorded and drawn over the bands' threads at the
  /// next FlushBands or EndBands (or before anything that goes through SDL). False,
  /// with nothing recorded, where the CPU cannot draw the back buffer or one thread
  /// draws.
  bool BeginBands(RenderDevice& device);
  void FlushBands();
  /// Stops recording; returns the draw calls the bands made since BeginBands.
  int EndBands();
  bool banding() const { return bands_.recording(); }
  RasterBands& bands() { return bands_; }

  /// Triangles sent since the last ResetCounts.
  int triangles() const { return triangles_; }
  void ResetCounts() { triangles_ = 0; }

 private:
  /// The back buffer as a rasteriser target, clipped as the device clips.
  bool BackBufferTarget(RenderDevice& device, SoftwareRasteriser::Target& target);
  int SubmitSdl(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& worldToPixels,
                int targetHeightPixels, Vector2 offset);
  /// Draws batches into pixels on the CPU where their textures allow, through SDL
  /// (then flushed) where not.
  int SubmitCpu(RenderDevice& device, const SoftwareRasteriser::Target& target, std::span<const DrawBatch> batches,
                const Matrix2D& worldToPixels, int targetHeightPixels, Vector2 offset);
  /// Premultiplied picture to straight alpha, colour carried into transparent texels.
  static void PrepareEdges(int width, int height, std::vector<uint8_t>& rgba);
  int CopyQuads(RenderDevice& device, const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels,
                Vector2 offset);

  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::shared_ptr<RenderTexture> scratch_;
  SoftwareRasteriser cpu_;
  RasterBands bands_;
  int bandDraws_ = 0;  // draw calls of the bands' flushes since BeginBands
  bool cpuEnabled_ = true;
  int triangles_ = 0;
};

}  // namespace engine
