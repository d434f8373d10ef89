// BarrierLineRenderer: the drawn line in the house style, the live stroke and every
// barrier: a thick rounded chocolate stroke (#6B4A3A) with a soft warm outline
// (#5A3E36, fading out over its outer half) and a lighter core line (#8C6650) along
// its middle. It is a LineRenderer (positions, widths, caps and corners as set by the
// drawing component); only the painting differs: passes of the same polyline. With a
// material (the line template's barrierMaterial) the body is its tiled texture instead.
#pragma once

#include "engine/math/color.h"
#include "engine/render/line_renderer.h"

class BarrierLineRenderer : public engine::LineRenderer {
 public:
  engine::Color bodyColor = engine::Color::Hex(0x6B4A3A);
  engine::Color coreColor = engine::Color::Hex(0x8C6650);
  engine::Color outlineColor = engine::Color::Hex(0x5A3E36);
  /// Outline width on each side, world units (4 design pixels at 100 per unit).
  float outlineWidth = 0.04f;
  /// Width of the core line as a fraction of the body's.
  float coreFraction = 0.35f;

  void Draw(engine::DrawList& out, const engine::Camera& camera) override;
};
