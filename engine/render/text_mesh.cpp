/*
 * Draw reuses its stored layout while LaidOutFor finds the same text, style and scale and a low
 * age, and otherwise lays out again and records those inputs. Placement comes from the current
 * matrix, so moving the object needs no new layout.
 */
#include "engine/render/text_mesh.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/scene/transform.h"

namespace engine {

bool TextMesh::LaidOutFor(float pixelsPerUnit) const {
  const int64_t frame = Time::frameCount();
  // A frame count below the stored one also forces a new layout.
  if (laidOutAt_ < 0 || frame < laidOutAt_ || frame - laidOutAt_ >= Font::kIdleFrames / 3) return false;
  const TextStyle& a = laidOutStyle_;
  const TextStyle& b = style;
  return laidOutPixelsPerUnit_ == pixelsPerUnit && laidOutText_ == text && a.size == b.size && a.color == b.color &&
         a.align == b.align && a.lineSpacing == b.lineSpacing && a.maxWidth == b.maxWidth &&
         a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor && a.font == b.font;
}

void TextMesh::Draw(DrawList& out, const Camera& /*camera*/) {
  if (text.empty()) return;
  const Matrix2D& m = transform().localToWorldMatrix();
  // The root of the determinant is the mean scale: axes scaled by 2 and 8 give 4.
  const float ppu = std::sqrt(std::fabs(m.Determinant())) / out.pixelSize();
  if (!LaidOutFor(ppu)) {
    const TextRun run{text, style.color};
    layout_ = TextRenderer::Layout(std::span<const TextRun>(&run, 1), style, ppu);
    laidOutText_ = text;
    laidOutStyle_ = style;
    laidOutPixelsPerUnit_ = ppu;
    laidOutAt_ = Time::frameCount();
  }
  TextRenderer::Draw(out, layout_, m, pivot);
}

}  // namespace engine
