#include "engine/render/disc_renderer.h"

#include "engine/render/art_atlas.h"
#include "engine/render/atlas_page.h"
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
  // Discs of one size share a scale and so the atlas region: it is looked up again
  // only when the size changes, and the quads go straight into the page's batch.
  const ArtAtlas::Region* region = nullptr;
  float regionSize = 0.0f;
  DrawBatch* batch = nullptr;
  for (size_t i = 0; i < discs.size(); ++i) {
    const Disc& d = discs[i];
    if (d.color.a <= 0.0f || d.size <= 0.0f) continue;
    const Matrix2D m = world * Matrix2D{d.size, 0.0f, 0.0f, d.size, d.centre.x, d.centre.y};
    if (atlas) {
      if (!region || d.size != regionSize) {
        int step = 0;
        region = ArtAtlas::StepFor(out, m, step) ? &atlas->Find(art.id(), step, paint) : nullptr;
        regionSize = d.size;
        batch = nullptr;
      }
      if (region && region->quad) {
        if (!region->page) continue;
        if (!batch) {
          batch = &out.QuadBatch(region->page);
          const size_t left = discs.size() - i;
          batch->vertices.reserve(batch->vertices.size() + left * 4);
          batch->indices.reserve(batch->indices.size() + left * 6);
        }
        ArtAtlas::Stamp(*batch, *region, m, d.color);
        continue;
      }
    }
    art.Draw(out, m, d.color);
    batch = nullptr;  // the vectors went into another batch
  }
}

}  // namespace engine
