// The showcase modes of the executable: the showcase scene in a real window (the
// real clock, paced frames, Escape or closing the window quits) and the same scene
// rendered headless into a PNG. Until the game exists these are what ./run shows.
#pragma once

#include <string>

namespace engine {
class FrameStats;
}

namespace bathline {

struct ShowcaseOptions {
  int frames = 0;  // 0: until the window closes
  /// Timings of every frame (not owned; null: none kept).
  engine::FrameStats* stats = nullptr;
};

/// Opens the window and runs the showcase until it is closed (or options.frames
/// passed). F2 shows the frame statistics live. Returns the process exit code; 1
/// when no window can be opened.
int RunShowcaseWindow(const ShowcaseOptions& options);

/// Renders the showcase headless at width x height into a PNG after frames frames,
/// each drawn; exit code.
int WriteShowcasePng(const std::string& path, int width, int height, int frames, engine::FrameStats* stats);

}  // namespace bathline
