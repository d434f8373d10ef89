// The program's icon, drawn by the engine itself in the house style: a shower head
// raining drops onto a drawn barrier that leads them into a basin, on the bathroom's
// tile blue. `bathline icon` writes it; the build makes the PNG the desktop entry uses.
#pragma once

#include <string>

namespace engine {

class IconScene {
 public:
  /// Renders the icon headless at size x size pixels into a PNG file; false (logged)
  /// when it cannot render or write.
  static bool RenderPng(const std::string& path, int size);
};

}  // namespace engine
