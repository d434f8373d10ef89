// The level tools of the executable: `play LEVEL` plays one level headless on the
// virtual clock with a stroke (a stroke file, the level's hint line, or a tap that
// starts the level without a barrier) and reports how it ended; `verify` plays every
// level (or the named ones) and checks that its hint wins 3 stars on every seed, that
// a tap earns at most 1 star, that no simple stroke wins 3 stars (a shortcut, written as a
// stroke file to replay), that the hint drawn a little off still wins, and that the hint
// run's digest matches the golden one.
//
// The run builds "Line" and "map/" + Prefab like a level load and hands the map to the
// game's own session (the object "Level" with its Level component, reached through a
// GameManager that starts nothing else): it wakes the characters when the barrier is
// generated, splits the water, counts down after the last clean source and rates the
// win. A death loses; a run still undecided after the limit has timed out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/drawing/stroke_library.h"

class StrokeFile;

namespace engine {
class FrameStats;
class Window;
}

namespace bathline {

struct PlayOptions {
  /// Hand: drawn in the window by the person at it (the finger-path recorder saves the
  /// path on S); the caller passes the window's pointer events to the input.
  enum class Stroke { File, Hint, Tap, Hand };
  Stroke stroke = Stroke::Hint;
  std::string strokeFile;
  uint32_t seed = 1;
  /// Simulated seconds after which an undecided run has timed out.
  float limit = 60.0f;
  float countdown = 7.0f;
  std::string picture;
  /// Seconds after the stroke's release at which the picture is taken (below 0: at the end).
  float pictureAt = -1.0f;
  /// Above 0: the run ends, outcome "settled" and 0 stars, as soon as it can no longer
  /// earn this many stars (a bite for 3; the clean water spent and what is left too
  /// little to fill the need). Verify's tries end early this way.
  int settleBelow = 0;
  /// A picture of the level as built, before the stroke (empty: none).
  std::string startPicture;
  /// Play in this window (not owned) instead of headless: every frame is shown, paced
  /// to the frame rate; closing it ends the run, outcome "closed".
  engine::Window* window = nullptr;
  /// In a window: seconds the end stays on screen after the outcome.
  float holdSeconds = 0.0f;
  /// Sample where a drawn line would be stopped over the view, into the report's
  /// geometry (for verify's simple strokes).
  bool sampleObstacles = false;
  /// Every frame's timings go here when set (--stats).
  engine::FrameStats* stats = nullptr;
  /// Build the level, take the start picture and stop (outcome "built"): no stroke, no play.
  bool buildOnly = false;
  int width = 540;
  int height = 960;
};

struct CharacterReport {
  std::string name;
  int32_t water = 0;
  float need = 0.0f;
  int32_t bites = 0;
  bool dead = false;
  std::string cause;  // empty while alive
};

struct PlayReport {
  std::string level;
  bool loaded = false;
  std::string error;
  std::string outcome;  // "won", "died", "timed out", "settled", "closed"
  int32_t stars = 0;
  std::vector<CharacterReport> characters;
  int32_t emitted = 0, alive = 0, removed = 0;
  double simulatedSeconds = 0.0, wallSeconds = 0.0;
  uint64_t digest = 0;
  /// The level as built, before the stroke (for verify's simple strokes).
  StrokeLibrary::LevelGeometry geometry;
  std::string Text() const;
  std::string Json() const;
};

/// The level's names: every Prefab of the level table, in table order.
std::vector<std::string> LevelNames(std::string& error);
/// Plays LEVEL (a Prefab or a row Id); stroke overrides the option's kind when given.
PlayReport PlayLevel(const std::string& level, const PlayOptions& options, const StrokeFile* stroke = nullptr);

/// `play`: exit 0 for a finished run, 3 for a level that cannot be loaded. Stroke::Hand
/// opens a window to draw in (exit 1 when none opens).
int RunPlay(const std::string& level, PlayOptions options, bool json);
struct VerifyOptions {
  std::vector<std::string> levels;  // empty: every level of the table
  int seeds = 5;
  bool thorough = false;
  bool regenerate = false;
  /// Levels checked side by side, each in a process of its own (0: one per core).
  int jobs = 0;
};

/// `verify`: exit 0 when every check of every level passes, 1 otherwise.
int RunVerify(const VerifyOptions& options);

}  // namespace bathline
