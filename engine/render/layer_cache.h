// Retained layers: what a camera draws that did not change since the last frame is
// drawn once into a texture and from then on blitted. After sorting, each batch of
// the camera's list is fingerprinted by its content (vertices, indices, texture,
// blend, space); a batch whose fingerprint was also drawn last frame is steady. A
// run of steady batches in draw order whose fingerprints (and the camera's mapping
// to the target) have held for kSteadyFrames frames becomes a layer: the run is drawn into a
// texture of its bounding box and the texture is drawn in its place, so the order
// of everything on screen stays as it was. The first run of a camera that clears
// to a colour is drawn over that colour into an opaque full-target texture that
// also replaces the clear; later runs are kept as straight-alpha pictures. A change
// anywhere in a run changes its fingerprint and the old layer goes at the end of
// the frame; a new one is made once the run holds still again. Where the CPU can
// draw on the target (a software renderer's back buffer) layers are made by the
// SoftwareRasteriser and kept as pixels that the CPU copies; elsewhere they are
// textures.
//
// Nothing outside the renderer knows: renderers draw every frame as before, and the
// RenderSystem decides per camera. Additive batches are never cached (adding does
// not compose). Main thread only.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"

namespace engine {

class BatchSubmitter;
class RenderDevice;
class Texture;

class LayerCache {
 public:
  /// Runs with fewer triangles are drawn directly: a layer would not be cheaper.
  static constexpr int kMinTriangles = 8;
  /// Frames a run must hold still before it becomes a layer: what changes every few
  /// frames (a countdown, a gliding list) is cheaper drawn than rebuilt.
  static constexpr int kSteadyFrames = 8;
  /// Layers made in one frame at most (between EndFrame calls).
  static constexpr int kBuildsPerFrame = 1;

  struct Target {
    uint64_t id = 0;            // which camera on which target (states are kept per id)
    Matrix2D worldToPixels;     // World batches to target pixels, y down
    int width = 0, height = 0;  // target pixels
    bool clears = false;        // the camera clears the whole target to clearColor
    Color clearColor;
  };

  LayerCache();
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  /// Draws sorted batches onto the device's current target, clearing first when the
  /// target says so. Returns the number of draw calls.
  int Draw(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> batches, const Target& target);
  /// Drops the layers and states not used since the last EndFrame.
  void EndFrame();
  void Clear();

  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  int hits() const { return hits_; }
  int builds() const { return builds_; }
  void ResetCounts() { hits_ = builds_ = 0; }
  int layerCount() const;
  /// Pixels held by all layers (four bytes each in the texture).
  long pixelCount() const;

  static uint64_t Fingerprint(const DrawBatch& batch);

 private:
  struct Layer {
    std::shared_ptr<Texture> texture;  // null: nothing visible (or kept as pixels)
    // Where the CPU draws the frame: the layer as 0xAARRGGBB words, premultiplied
    // unless opaque, copied by the CPU instead of a texture.
    std::vector<uint32_t> pixels;
    struct Span {
      int y, x0, x1;  // in the layer: x0 <= x < x1 on row y
      bool opaque;
    };
    std::vector<Span> spans;  // the visible pixels of a CPU layer, opaque runs copied
    SDL_Rect rect{};                   // on the target
    bool opaque = false;
    bool used = true;
  };
  struct State {
    std::unordered_set<uint64_t> lastBatches;
    std::unordered_map<uint64_t, int> runAges;  // frames each run has been seen in a row
    std::unordered_map<uint64_t, Layer> layers;
    bool used = true;
  };

  bool Build(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> run, const Target& target,
             bool opaque, bool onCpu, Layer& out);
  static void FindSpans(Layer& layer);
  static void BlitOnCpu(RenderDevice& device, const Layer& layer, uint32_t* pixels, int pitch, const Target& target);

  std::unordered_map<uint64_t, State> states_;
  std::vector<uint64_t> prints_;
  bool enabled_ = true;
  int hits_ = 0, builds_ = 0;
  int builtThisFrame_ = 0;
};

}  // namespace engine
