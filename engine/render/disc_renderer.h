// Many small round things (water drops, bubbles) drawn together: each disc is one
// quad of one pre-rendered picture (a soft disc by default, or any VectorDrawing
// drawn at size 1), placed at its centre, scaled by its size and tinted by its
// colour, all in one batch of two triangles per disc. The picture comes from the
// device's art atlas, rasterised once per shown scale; without an atlas the
// drawing is replayed per disc. The owner refills discs every frame (the water's
// drops write their positions in LateUpdate); positions are local to the
// renderer's Transform. The liquid pass of the water builds on these quads.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/renderer.h"
#include "engine/render/vector_drawing.h"

namespace engine {

class DiscRenderer : public Renderer {
 public:
  struct Disc {
    Vector2 centre;
    float size = 1.0f;  // scale of the picture (the soft disc's radius)
    Color color = Color::White();
  };

  DiscRenderer();

  std::vector<Disc> discs;
  /// The picture every disc shows, drawn around the origin at size 1.
  void SetArt(VectorDrawing art) { art_ = std::move(art); }
  const VectorDrawing& art() const { return art_; }
  /// A white disc of radius 1 whose edge fades over its outer third.
  static VectorDrawing SoftDisc();

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  VectorDrawing art_;
};

}  // namespace engine
