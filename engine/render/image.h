// An RGB picture in memory, 8 bits per channel, rows top to bottom: what a render
// target or the window reads back into (screenshots, level pictures, golden-image
// tests). PNG files are written and read through stb.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  /// width * height * 3 bytes, row-major from the top row.
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at (x, y) from the top-left; out-of-range reads give black.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  /// Writes an 8-bit RGB PNG; false (and a logged error) when the file cannot be written.
  bool WritePng(const std::string& path) const;
  /// Reads any PNG stb understands, dropping alpha; false when unreadable.
  static bool ReadPng(const std::string& path, Image& out);
};

}  // namespace engine
