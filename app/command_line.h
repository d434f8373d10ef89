// What the bathline executable was asked to do, parsed from its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bathline {

struct CommandLine {
  enum class Mode { Window, Headless, Smoke, Screenshot, Icon, Draw, Stroke, Showcase, Play, Verify, Demo, Thumbnails };
  Mode mode = Mode::Window;
  std::string dataDir;
  /// --assets DIR: the assets folder (else BATHLINE_ASSETS, else beside the program).
  std::string assets;
  uint32_t seed = 1;
  bool seedGiven = false;
  std::string lang;
  /// --frames N: every mode ends after N frames (0: its own length).
  int frames = 0;
  /// --input-script FILE: the game driven by a script of taps and checks (InputScript).
  std::string inputScript;
  /// --stats: frame-time percentiles and render counters printed at exit.
  bool stats = false;
  std::string scene = "showcase";
  std::string out;
  /// icon --size N: the icon's side in pixels.
  int iconSize = 256;
  /// stroke FILE: the stroke file to replay; --seconds of physics after it.
  std::string stroke;
  float seconds = 10.0f;
  /// play LEVEL: the level (Prefab or row Id); the stroke (a file, the hint, a tap).
  std::string level;
  bool hint = false;
  bool noStroke = false;
  bool drawByHand = false;
  std::string report;  // "json" or empty
  std::string picture;
  float pictureAt = -1.0f;
  /// verify [LEVEL...]: the levels (empty: every level), seeds, more tries.
  std::vector<std::string> levels;
  int seeds = 5;
  bool thorough = false;
  bool regenerateDigests = false;
  int jobs = 0;
  /// demo / thumbnails: the folder for the pictures.
  std::string outDir;
  int width = 540;
  int height = 960;

  /// The frame count asked for, else the mode's own.
  int FramesOr(int fallback) const { return frames > 0 ? frames : fallback; }
};

/// Parses argv. On --help/--version or an error it prints what it must and returns
/// the process exit code to use (0 for help/version, 2 for a refused option).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

}  // namespace bathline
