// LiquidSurface: a CPU-side material recipe that turns many small round blobs (the
// drops a camera sees) into one liquid surface. Each blob is splatted as a soft
// radial bump into a low-resolution density field (one cell per `downsample` target
// pixels); the field is thresholded with a smooth edge, coloured from the blobs'
// own colours (weighted towards the nearest blob, so two liquids stay apart where
// they mix), lightened towards a rim at the edge, darkened where it is deep, and lit
// with a highlight on edges that face the upper left. The result is a small RGBA
// texture meant to be stretched over the whole view by one filtered quad.
//
// Cost is in the field's cells, not the target's pixels: at 540 x 960 and the
// default downsample of 2, 270 x 480 cells. Render never allocates once its buffers
// have grown to the view.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"

namespace engine {

class LiquidSurface {
 public:
  struct Blob {
    Vector2 position;  // world units
    float radius;      // world units: a lone blob shows about this big
    Color color;
  };
  struct Settings {
    int downsample = 2;        // target pixels per field cell, 1..16
    float threshold = 0.5f;    // density at the surface
    float softness = 0.12f;    // half-width of the edge, in density
    float rimWidth = 0.35f;    // density above the threshold over which the rim fades
    float rimLighten = 0.45f;  // how far the rim goes towards white
    float deepDarken = 0.22f;  // how much the deepest water darkens
    float highlight = 0.55f;   // strength of the upper-left highlight
    float opacity = 0.9f;
  };

  Settings settings;

  /// Fills the field for view (the world rectangle the target shows) at the target's
  /// pixel size and writes texture(). Blobs outside the view cost nothing but a test.
  void Render(const std::vector<Blob>& blobs, Rect view, int targetWidth, int targetHeight);
  /// The surface of the last Render (null before the first).
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  int fieldWidth() const { return w_; }
  int fieldHeight() const { return h_; }
  /// Density at a field cell of the last Render (tests).
  float DensityAt(int x, int y) const { return density_[static_cast<size_t>(y * w_ + x)]; }

 private:
  void Resize(int w, int h);
  std::shared_ptr<Texture2D> texture_;
  int w_ = 0, h_ = 0;
  std::vector<float> density_, weight_, red_, green_, blue_;
  std::vector<int> touchedFirst_, touchedLast_;  // per row: the cells blobs reached, first..last
};

}  // namespace engine
