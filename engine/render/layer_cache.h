// Retained layers: what a camera draws that did not change since the last frame is
// drawn once into a texture and from then on blitted. After sorting, each batch of
// the camera's list is fingerprinted by its content (vertices, indices, texture,
// blend, space); a batch whose fingerprint was also drawn in each of the last
// kSteadyFrames frames has settled. A run of settled batches in draw order becomes
// a layer (for the camera's mapping to the target): the run is drawn into a texture
// of its bounding box and the texture is drawn in its place, so the order of
// everything on screen stays as it was. A neighbour that holds still for a frame or
// two (a physics step skipped) has not settled, so it does not join the runs around
// it and leave their layers unused. The first run of a camera that clears
// to a colour is drawn over that colour into an opaque full-target texture that
// also replaces the clear; later runs are kept as straight-alpha pictures. A change
// in a run makes the settled batches on either side of it runs of their own, which
// become layers; the old layer goes at the end of the frame. Once the changed part
// holds still again, the run is drawn from the layers it is made of, and only the
// part between them gets a layer (or is drawn, when small), so a label changing now
// and then does not remake the panel around it. Where the CPU can
// draw on the target (a software renderer's back buffer) layers are made by the
// SoftwareRasteriser and kept as pixels that the CPU copies; elsewhere they are
// textures. There the copies and the directly drawn batches of a camera are
// recorded and drawn band by band over several threads (BatchSubmitter::BeginBands),
// with the same pixels.
//
// A run is worth a layer when drawing it costs more than copying it: when it has
// many triangles or covers many pixels (one large picture quad between changing
// batches is worth one); tiny runs are drawn directly.
//
// A batch's fingerprint takes its texture's pixels version, so a picture whose texels
// change under the same quad (a texture filled anew every frame) is never steady.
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
  /// A run with this many triangles is worth a layer whatever its size.
  static constexpr int kMinTriangles = 8;
  /// A run with fewer triangles is worth a layer when its bounding box on the target
  /// covers this many pixels; smaller ones are drawn directly.
  static constexpr int kMinPixels = 1024;
  /// Frames a batch must hold still before it joins a layer: what changes every few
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
    uint64_t firstPrint = 0;  // of the run's first batch
  };
  struct Seen {
    uint64_t print;
    int frames;  // frames in a row the batch has been drawn, this one included
    bool operator<(const Seen& o) const { return print < o.print; }
  };
  struct State {
    std::vector<Seen> last;  // last frame's batches, sorted by fingerprint
    std::unordered_map<uint64_t, Layer> layers;
    std::vector<uint64_t> starts;  // the layers' first prints, sorted: where a layer may begin
    bool startsStale = false;
    bool used = true;
  };

  bool Build(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> run, const Target& target,
             bool opaque, bool onCpu, Layer& out);
  /// The run's bounding box on the target, one pixel wider for feathered rims and
  /// clipped to the target (empty when nothing of it is on the target).
  static SDL_Rect Bounds(std::span<const DrawBatch> run, const Target& target);
  static void FindSpans(Layer& layer);
  /// Copies a CPU layer onto pixels, within the clip x0 <= x < x1, y0 <= y < y1.
  static void BlitOnCpu(const Layer& layer, uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1);

  std::unordered_map<uint64_t, State> states_;
  std::vector<Seen> seen_;  // this frame's, in draw order
  bool enabled_ = true;
  int hits_ = 0, builds_ = 0;
  int builtThisFrame_ = 0;
};

}  // namespace engine
