// The drawing modes of the executable: `draw` opens the drawing sandbox in a window
// (draw with the mouse or a finger; the orange button clears and lets you draw again;
// the finger-path recorder saves the last path on S), and `stroke FILE` replays a
// stroke file headless in the same sandbox and prints what came of it:
//   stroke: generated 1, 5 barrier points, points 1a2b..., pose 3c4d..., 495 frames
#pragma once

#include <string>

namespace engine {
class FrameStats;
}

namespace bathline {

/// Runs until the window closes (or frames frames, when positive), timing every frame
/// into stats when given; exit code, 1 when no window opens.
int RunDrawingWindow(int frames, engine::FrameStats* stats);
/// Exit code 0 after printing the result; 1 for a stroke file that does not load.
int ReplayStroke(const std::string& file, float seconds, const std::string& picture);

}  // namespace bathline
