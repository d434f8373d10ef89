// The showcase modes of the executable: the showcase scene in a real window (the
// real clock, paced frames, Escape or closing the window quits) and the same scene
// rendered headless into a PNG. Until the game exists these are what ./run shows.
#pragma once

#include <string>

namespace bathline {

/// Opens the window and runs the showcase until it is closed. Returns the process
/// exit code; 1 when no window can be opened.
int RunShowcaseWindow();

/// Renders the showcase headless at width x height into a PNG; exit code.
int WriteShowcasePng(const std::string& path, int width, int height);

}  // namespace bathline
