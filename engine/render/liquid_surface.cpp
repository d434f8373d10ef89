#include "engine/render/liquid_surface.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float SmoothStep(float a, float b, float x) {
  if (b <= a) return x >= b ? 1.0f : 0.0f;
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A blob's bump reaches out to this many times its radius: with the kernel
// (1 - (d/R)^2)^2 a lone blob crosses the threshold 0.5 at about 0.54 R, so it
// shows about as big as its radius.
constexpr float kSupport = 2.0f;

}  // namespace

void LiquidSurface::Resize(int w, int h) {
  if (w == w_ && h == h_ && texture_) return;
  w_ = w;
  h_ = h;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  density_.assign(n, 0.0f);
  weight_.assign(n, 0.0f);
  red_.assign(n, 0.0f);
  green_.assign(n, 0.0f);
  blue_.assign(n, 0.0f);
  texture_ = std::make_shared<Texture2D>(w, h);
  texture_->SetSmooth(true);
  std::fill(texture_->pixels().begin(), texture_->pixels().end(), uint8_t{0});
  touchedFirst_.assign(static_cast<size_t>(h), w);
  touchedLast_.assign(static_cast<size_t>(h), -1);
}

void LiquidSurface::Render(const std::vector<Blob>& blobs, Rect view, int targetWidth, int targetHeight) {
  const int ds = std::clamp(settings.downsample, 1, 16);
  const int w = std::max(1, (targetWidth + ds - 1) / ds);
  const int h = std::max(1, (targetHeight + ds - 1) / ds);
  Resize(w, h);
  // Only the cells the last frame's blobs reached hold anything: clear those, in the
  // field and in the picture, and afterwards shade only the cells reached now, so a
  // little water over a large view costs its own area.
  std::vector<uint8_t>& px = texture_->pixels();
  for (int y = 0; y < h; ++y) {
    const int first = touchedFirst_[static_cast<size_t>(y)], last = touchedLast_[static_cast<size_t>(y)];
    if (last < first) continue;
    const size_t a = static_cast<size_t>(y * w + first), n = static_cast<size_t>(last - first + 1);
    std::fill_n(density_.begin() + static_cast<std::ptrdiff_t>(a), n, 0.0f);
    std::fill_n(weight_.begin() + static_cast<std::ptrdiff_t>(a), n, 0.0f);
    std::fill_n(red_.begin() + static_cast<std::ptrdiff_t>(a), n, 0.0f);
    std::fill_n(green_.begin() + static_cast<std::ptrdiff_t>(a), n, 0.0f);
    std::fill_n(blue_.begin() + static_cast<std::ptrdiff_t>(a), n, 0.0f);
    std::fill_n(px.begin() + static_cast<std::ptrdiff_t>(a * 4), n * 4, uint8_t{0});
    touchedFirst_[static_cast<size_t>(y)] = w;
    touchedLast_[static_cast<size_t>(y)] = -1;
  }
  if (view.width <= 0.0f || view.height <= 0.0f) {
    texture_->MarkDirty();
    return;
  }

  // World to field cells; row 0 is the top of the view (texture order).
  const float sx = static_cast<float>(w) / view.width;
  const float sy = static_cast<float>(h) / view.height;
  const float top = view.y + view.height;
  for (const Blob& b : blobs) {
    const float cx = (b.position.x - view.x) * sx;
    const float cy = (top - b.position.y) * sy;
    const float rx = b.radius * kSupport * sx;
    const float ry = b.radius * kSupport * sy;
    if (rx <= 0.0f || cx + rx < 0.0f || cy + ry < 0.0f || cx - rx > static_cast<float>(w) ||
        cy - ry > static_cast<float>(h)) {
      continue;
    }
    const int x0 = std::max(0, static_cast<int>(cx - rx));
    const int x1 = std::min(w - 1, static_cast<int>(cx + rx));
    const int y0 = std::max(0, static_cast<int>(cy - ry));
    const int y1 = std::min(h - 1, static_cast<int>(cy + ry));
    const float irx2 = 1.0f / (rx * rx), iry2 = 1.0f / (ry * ry);
    for (int y = y0; y <= y1; ++y) {
      const float dy = static_cast<float>(y) + 0.5f - cy;
      const float qy = dy * dy * iry2;
      if (qy >= 1.0f) continue;
      touchedFirst_[static_cast<size_t>(y)] = std::min(touchedFirst_[static_cast<size_t>(y)], x0);
      touchedLast_[static_cast<size_t>(y)] = std::max(touchedLast_[static_cast<size_t>(y)], x1);
      size_t i = static_cast<size_t>(y * w + x0);
      for (int x = x0; x <= x1; ++x, ++i) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float q = dx * dx * irx2 + qy;
        if (q >= 1.0f) continue;
        const float k = (1.0f - q) * (1.0f - q);
        density_[i] += k;
        // Colour weights fall off faster than density: the nearest blob's colour
        // wins, so clean and dirty water meet at a seam instead of one murky blend.
        const float cw = k * k * k;
        weight_[i] += cw;
        red_[i] += b.color.r * cw;
        green_[i] += b.color.g * cw;
        blue_[i] += b.color.b * cw;
      }
    }
  }

  const Settings& s = settings;
  const float lo = s.threshold - s.softness, hi = s.threshold + s.softness;
  // Light from the upper left, in field space (y down).
  const float lx = -0.6f, ly = -0.8f;
  if (lo < 0.0f) {  // a threshold at or below 0 makes even empty cells liquid
    std::fill(touchedFirst_.begin(), touchedFirst_.end(), 0);
    std::fill(touchedLast_.begin(), touchedLast_.end(), w - 1);
  }
  for (int y = 0; y < h; ++y) {
    // Elsewhere the density is 0, below the threshold: the picture stays clear.
    const int last = touchedLast_[static_cast<size_t>(y)];
    for (int x = touchedFirst_[static_cast<size_t>(y)]; x <= last; ++x) {
      const size_t i = static_cast<size_t>(y * w + x);
      uint8_t* out = &px[i * 4];
      const float d = density_[i];
      if (d <= lo) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const float alpha = SmoothStep(lo, hi, d);
      const float inv = weight_[i] > 0.0f ? 1.0f / weight_[i] : 0.0f;
      float r = red_[i] * inv, g = green_[i] * inv, b = blue_[i] * inv;
      // Rim: lighter at the edge, fading in over rimWidth above the threshold.
      const float edge = 1.0f - SmoothStep(s.threshold, s.threshold + s.rimWidth, d);
      // Depth: darker where many drops pile up.
      const float deep = SmoothStep(s.threshold + 0.6f, s.threshold + 3.0f, d) * s.deepDarken;
      // Highlight on edges whose outward normal faces the light.
      const float gx = density_[y * w + std::min(x + 1, w - 1)] - density_[y * w + std::max(x - 1, 0)];
      const float gy = density_[std::min(y + 1, h - 1) * w + x] - density_[std::max(y - 1, 0) * w + x];
      const float gl = std::sqrt(gx * gx + gy * gy);
      float shine = 0.0f;
      if (gl > 1e-4f) {
        const float facing = (-gx * lx - gy * ly) / gl;  // outward normal is -gradient
        if (facing > 0.0f) shine = facing * facing * facing * edge * s.highlight;
      }
      const float lift = std::min(1.0f, edge * s.rimLighten + shine);
      r = (r * (1.0f - deep)) * (1.0f - lift) + lift;
      g = (g * (1.0f - deep)) * (1.0f - lift) + lift;
      b = (b * (1.0f - deep)) * (1.0f - lift) + lift;
      out[0] = Byte(r);
      out[1] = Byte(g);
      out[2] = Byte(b);
      out[3] = Byte(alpha * s.opacity);
    }
  }
  texture_->MarkDirty();
}

}  // namespace engine
