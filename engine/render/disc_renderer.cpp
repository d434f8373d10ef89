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
  // Discs of one size share a scale and so the atlas region and the quad's corners
  // around the centre: they are worked out again only when the size changes, and
  // the quads go straight into the page's batch.
  const ArtAtlas::Region* region = nullptr;
  ArtAtlas::Corners corners{};
  float regionSize = 0.0f;
  DrawBatch* batch = nullptr;
  for (size_t i = 0; i < discs.size(); ++i) {
    const Disc& d = discs[i];
    if (d.color.a <= 0.0f || d.size <= 0.0f) continue;
    const Matrix2D place{d.size, 0.0f, 0.0f, d.size, d.centre.x, d.centre.y};
    if (atlas) {
      if (!region || d.size != regionSize) {
        const Matrix2D m = world * place;
        int step = 0;
        region = ArtAtlas::StepFor(out, m, step) ? &atlas->Find(art.id(), step, paint) : nullptr;
        if (region) corners = ArtAtlas::CornersOf(*region, m);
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
        // The translation of world * place, as the product works it out.
        const Vector2 t{world.a * place.tx + world.c * place.ty + world.tx,
                        world.b * place.tx + world.d * place.ty + world.ty};
        ArtAtlas::Stamp(*batch, *region, corners, t, d.color);
        continue;
      }
    }
    art.Draw(out, world * place, d.color);
    batch = nullptr;  // the vectors went into another batch
  }
}

}  // namespace engine
