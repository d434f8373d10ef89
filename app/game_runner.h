// The game's own modes of the executable: the real game in a window (the real clock,
// paced frames) or headless (the virtual clock, one target frame per loop, so a run
// repeats exactly with a fixed seed). Both build the game's start-up scene and end by
// running every component's quit step, which stores what is to be stored.
//
// In the window, losing the focus or being minimised is what a phone game sent to the
// background is: the application-pause step runs (music pauses, everything to be
// stored is written), and while the window is minimised no frame runs, so the level
// does not advance; getting the focus back resumes.
#pragma once

#include <string>

namespace engine {
class FrameStats;
}

namespace bathline {

struct GameRunOptions {
  /// Frames to run before ending; 0 or less: until the window closes (headless: a
  /// default length).
  int frames = 0;
  /// "en" or "cn" to store as the interface language before start-up; empty keeps it.
  std::string lang;
  /// A script of taps, strokes and checks to play the game by (InputScript); the run
  /// ends when it quits, and fails (exit code 4) when a step fails or a script cannot
  /// be read. Headless without --frames the run lasts as long as the script.
  std::string inputScript;
  /// Timings of every frame (not owned; null: none kept).
  engine::FrameStats* stats = nullptr;
};

/// Exit code of a run whose input script failed or could not be read.
constexpr int kInputScriptFailed = 4;

/// The game in a window; 1 when no window can be opened.
int RunGameWindow(const GameRunOptions& options);
/// The game headless on the virtual clock; its log goes to standard output.
int RunGameHeadless(const GameRunOptions& options);

}  // namespace bathline
