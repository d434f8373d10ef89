#include "engine/render/disc_renderer.h"

#include "engine/render/art_atlas.h"
#include "engine/scene/transform.h"

namespace engine {

DiscRenderer::DiscRenderer() : art_(SoftDisc()) {}

VectorDrawing DiscRenderer::SoftDisc() {
  VectorDrawing d;
  d.SoftEllipse({0.0f, 0.0f}, {0.82f, 0.82f}, 0.36f, Color::White());
  return d;
}

void DiscRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (discs.empty()) return;
  const Matrix2D world = transform().localToWorldMatrix();
  const VectorDrawing& art = art_;
  auto paint = [&art](DrawList& l, const Matrix2D& at) { art.Draw(l, at); };
  ArtAtlas* atlas = out.art();
  for (const Disc& d : discs) {
    if (d.color.a <= 0.0f || d.size <= 0.0f) continue;
    const Matrix2D m = world * Matrix2D{d.size, 0.0f, 0.0f, d.size, d.centre.x, d.centre.y};
    if (atlas && atlas->Draw(out, art.id(), m, d.color, paint)) continue;
    art.Draw(out, m, d.color);
  }
}

}  // namespace engine
