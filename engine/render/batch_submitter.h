// Turns sorted DrawBatches into SDL_RenderGeometry calls on a device's current
// target, and draws batches offscreen into straight-alpha RGBA pixels (what the art
// atlas and the cached layers are made of). Consecutive batches with the same
// texture and blend go out as one call. Keeps its vertex buffers between calls, so
// a frame allocates nothing once warm. Used by the RenderSystem; one thread.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"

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

  /// Triangles sent since the last ResetCounts.
  int triangles() const { return triangles_; }
  void ResetCounts() { triangles_ = 0; }

 private:
  int CopyQuads(RenderDevice& device, const DrawBatch& batch, const Matrix2D& toPixels, int targetHeightPixels,
                Vector2 offset);

  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::shared_ptr<RenderTexture> scratch_;
  int triangles_ = 0;
};

}  // namespace engine
