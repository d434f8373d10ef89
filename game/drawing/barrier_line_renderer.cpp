#include "game/drawing/barrier_line_renderer.h"

namespace {

engine::Color WithAlpha(engine::Color c, float a) {
  c.a *= a;
  return c;
}

}  // namespace

void BarrierLineRenderer::Draw(engine::DrawList& out, const engine::Camera& camera) {
  if (positionCount() == 0) return;
  // The passes reuse the base's painting with other widths and colours; the settings
  // the drawing component chose are put back afterwards.
  const float width0 = startWidth, width1 = endWidth;
  const engine::Color color0 = startColor, color1 = endColor;
  const float tint = color0.a;
  const std::shared_ptr<engine::Material> textured = material;
  auto pass = [&](float extra, float scale, engine::Color c, bool withMaterial) {
    startWidth = width0 * scale + extra;
    endWidth = width1 * scale + extra;
    startColor = endColor = c;
    material = withMaterial ? textured : nullptr;
    LineRenderer::Draw(out, camera);
  };
  // Soft outline: a faint outer half, then the full-strength inner half. A material
  // paints the body; the outline and its rounded ends stay plain.
  pass(2.0f * outlineWidth, 1.0f, WithAlpha(outlineColor, 0.35f * tint), false);
  pass(outlineWidth, 1.0f, WithAlpha(outlineColor, tint), false);
  if (textured) {
    pass(0.0f, 1.0f, WithAlpha(engine::Color::White(), tint), true);
  } else {
    pass(0.0f, 1.0f, WithAlpha(bodyColor, tint), false);
    pass(0.0f, coreFraction, WithAlpha(coreColor, tint), false);
  }
  material = textured;
  startWidth = width0;
  endWidth = width1;
  startColor = color0;
  endColor = color1;
}
