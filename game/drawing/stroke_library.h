// StrokeLibrary: the strokes verify tries on a level besides its hint. The simple
// strokes a player might try first, made from the level's own geometry: horizontal
// lines across the view at several heights, a shallow bowl under each source, a
// vertical wall beside each character and a diagonal from each source to each
// character. A simple stroke that wins with 3 stars is a shortcut. And the hint as a
// finger would draw it: every point moved a little, the whole stroke shifted and
// turned, from a seed, so that the same try repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "game/drawing/stroke_file.h"

class StrokeLibrary {
 public:
  /// What the simple strokes are built from: the visible world rectangle, where the
  /// clean sources' drops appear and where the characters stand.
  struct LevelGeometry {
    engine::Rect view;
    std::vector<engine::Vector2> sources;
    std::vector<engine::Vector2> characters;
    /// Where a drawn line is stopped (ledges, characters, forbidden areas), sampled on
    /// a grid over the view; empty when not sampled (nothing blocks).
    struct Obstacles {
      engine::Vector2 origin;  // lower left corner of cell (0, 0)
      float cell = 0.1f;
      int cols = 0, rows = 0;
      std::vector<uint8_t> blocked;  // row-major, 1 = blocked
      bool At(engine::Vector2 p) const;
    } obstacles;
  };
  struct Entry {
    std::string name;  // e.g. "horizontal y=1.20", "bowl under source 1"
    StrokeFile stroke;
  };
  /// How far a perturbed hint may differ from the drawn one.
  struct Jitter {
    float point = 0.1f;     // each point, world units
    float shift = 0.15f;    // the whole stroke, world units
    float turnDeg = 3.0f;   // the whole stroke about its centre, degrees
  };

  /// Number of heights of horizontal lines, spread evenly between the characters and
  /// the sources. At each, one line across every free stretch at least kMinSpan long
  /// (the whole view's width when no obstacles are known).
  static constexpr int kHorizontals = 4;
  static constexpr float kMinSpan = 1.2f;

  /// The simple strokes of a level, in a fixed order, traced spacing apart at one
  /// point per frame.
  static std::vector<Entry> Simple(const LevelGeometry& level, float spacing, int frameRate);
  /// A polyline traced as a stroke: points about spacing apart, one per frame.
  static StrokeFile Trace(const std::vector<engine::Vector2>& polyline, float spacing, int frameRate);
  /// The stroke with every point moved by up to jitter.point, then turned about its
  /// centre by up to jitter.turnDeg and shifted by up to jitter.shift; the same seed
  /// gives the same stroke on every machine (no library distributions).
  static StrokeFile Perturbed(const StrokeFile& stroke, uint32_t seed, const Jitter& jitter);
  static StrokeFile Perturbed(const StrokeFile& stroke, uint32_t seed) { return Perturbed(stroke, seed, Jitter()); }
};
