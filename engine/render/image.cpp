/*
 * Keeps a bounds-checked RGB pixel array and moves it to and from PNG files through stb, as three
 * tightly packed bytes per pixel.
 */
#include "engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

Color Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Black();
  // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}

// Out-of-range writes are ignored, and the colour's alpha is dropped.
void Image::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  p[0] = c.R8();
  p[1] = c.G8();
  p[2] = c.B8();
}

bool Image::WritePng(const std::string& path) const {
  if (empty()) {
    Log::Error("png {}: the image is empty", path);
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) == 0) {
    Log::Error("png {}: cannot write", path);
    return false;
  }
  return true;
}

bool Image::ReadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, channels = 0;
  // Asking for 3 channels makes stb convert other layouts, so the data is exactly the w * h * 3
  // bytes copied below. On failure out stays untouched.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return false;
  out = Image(w, h);
  std::memcpy(out.pixels.data(), data, out.pixels.size());
  stbi_image_free(data);
  return true;
}

}  // namespace engine
