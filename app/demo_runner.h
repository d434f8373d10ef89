// The level showcase of the executable. `demo` plays the levels one after another with
// their hint lines drawn by the scripted pointer: in a window for a person to watch,
// or headless, writing a picture of every level at its start and at its end.
// `thumbnails` writes a small picture of every level as it starts, and an index page
// listing the levels with their pictures and the ideas their hints give.
#pragma once

#include <string>
#include <vector>

namespace engine {
class FrameStats;
}

namespace bathline {

struct DemoOptions {
  std::vector<std::string> levels;  // empty: every level of the table
  /// Headless: the folder for the pictures (made when missing).
  std::string outDir;
  bool window = true;
  int width = 540;
  int height = 960;
  /// In the window: seconds each level's end stays on screen.
  float holdSeconds = 2.0f;
  /// Every frame of every level is timed into this when set (--stats).
  engine::FrameStats* stats = nullptr;
};

/// Exit 0 when every level loaded (and, headless, every picture was written), 1 otherwise;
/// a level that does not load is named and the others still play.
int RunDemo(const DemoOptions& options);
/// outDir/LEVEL.png for every level and outDir/README.md indexing them; exit as RunDemo.
int WriteThumbnails(const DemoOptions& options);

}  // namespace bathline
