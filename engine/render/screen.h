// Size of the output the cameras without a target draw into (the window's drawable
// in pixels, or the headless surface), and its density. Written by the Window and
// by the RenderSystem before it renders; read by cameras and interface scalers.
#pragma once

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  /// Dots per inch of the display (96 when unknown or headless).
  static float dpi() { return dpi_; }
  /// Drawable pixels per window point (2 on a high-DPI display).
  static float pixelRatio() { return pixelRatio_; }
  static void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  static void SetDensity(float dpi, float pixelRatio) {
    dpi_ = dpi;
    pixelRatio_ = pixelRatio;
  }

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
  static inline float dpi_ = 96.0f;
  static inline float pixelRatio_ = 1.0f;
};

}  // namespace engine
