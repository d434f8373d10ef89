// The game's props as vector shapes in the house style (flat two-tone shading, warm
// dark outlines, everything rounded): a shower head, drops, stones, spikes, a ledge.
// Characters are skeletons (assets/skeletons). Shapes are in local world units around the origin; the
// showcase places them and the game's templates can reuse them.
#pragma once

#include "engine/math/rect.h"
#include "engine/render/vector_drawing.h"

namespace engine {

class BathroomArt {
 public:
  static constexpr float kOutline = 0.04f;  // 4 design pixels at 100 per unit

  /// Chrome head facing down, the pipe rising from its top; about 1.6 wide.
  static VectorDrawing ShowerHead();
  /// One clean drop, about 0.2 wide.
  static VectorDrawing Drop();
  /// A grey stone of about radius r; seed varies the outline.
  static VectorDrawing Stone(float radius, int seed);
  /// Steel spikes on a striped base filling width x height (base at y = 0).
  static VectorDrawing Spikes(float width, float height, int count);
  /// A beige ledge (floor, static wall) of the rect's size.
  static VectorDrawing Ledge(Rect rect);
};

}  // namespace engine
