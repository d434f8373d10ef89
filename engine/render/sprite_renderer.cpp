/*
 * Turns a sprite into coloured, textured triangles in a DrawList, either once or repeated over a
 * rectangle. Draw builds the local-to-world matrix and picks a source in a fixed order: the
 * picture painted from a material, then the sprite's texture, then its vector shape, which goes
 * through the art atlas if that accepts it and is drawn as triangles otherwise. Tiled mode lays
 * out a grid, skips tiles outside the camera's view and cuts the rest to the rectangle. Quads are
 * cut by moving their corners, loose triangles by polygon clipping, both in local units so that
 * the cut turns with the renderer.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/art_atlas.h"
#include "engine/render/camera.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Cuts the quad appended last to `batch` (four vertices from `first`, in the order
// top-left, top-right, bottom-right, bottom-left, axis-aligned in the local frame that
// toWorld maps to the batch's space) down to clip, its texture coordinates with it.
// A quad with nothing left inside clip is taken out again.
void CropQuad(DrawBatch& batch, size_t first, const Matrix2D& toWorld, const Rect& clip) {
  // Anything but exactly one quad after first is left untouched, since the corner arithmetic below
  // relies on four vertices in the stated order.
  if (batch.vertices.size() != first + 4) return;
  const Matrix2D toLocal = toWorld.Inverse();
  DrawVertex* v = &batch.vertices[first];
  const Vector2 tl = toLocal.MultiplyPoint(v[0].position), br = toLocal.MultiplyPoint(v[2].position);
  const float x0 = tl.x, x1 = br.x, y0 = br.y, y1 = tl.y;
  const float cx0 = std::max(x0, clip.x), cx1 = std::min(x1, clip.x + clip.width);
  const float cy0 = std::max(y0, clip.y), cy1 = std::min(y1, clip.y + clip.height);
  // Written as negated comparisons so that NaN coordinates also count as empty. The second test
  // keeps the divisions by x1 - x0 and y1 - y0 below from meeting zero.
  if (!(cx1 > cx0 && cy1 > cy0) || !(x1 > x0 && y1 > y0)) {
    batch.vertices.resize(first);
    // The six indices are the quad's two triangles; left in place they would point at vertices
    // that no longer exist.
    batch.indices.resize(batch.indices.size() - 6);
    return;
  }
  const Vector2 uvTl = v[0].uv, uvBr = v[2].uv;
  // Linear in the uncut quad: with x from 0 to 2 and u from 0 to 1, a cut at x = 0.5 gives u =
  // 0.25. The vertical one measures from y1 because v starts at the top edge.
  auto u = [&](float x) { return uvTl.x + (uvBr.x - uvTl.x) * (x - x0) / (x1 - x0); };
  auto w = [&](float y) { return uvTl.y + (uvBr.y - uvTl.y) * (y1 - y) / (y1 - y0); };
  const Vector2 corners[4] = {{cx0, cy1}, {cx1, cy1}, {cx1, cy0}, {cx0, cy0}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = toWorld.MultiplyPoint(corners[i]);
    v[i].uv = {u(corners[i].x), w(corners[i].y)};
  }
}

// Sutherland-Hodgman against one side of an axis-aligned rectangle: keeps the part of
// the polygon where sign * (coordinate - edge) >= 0, interpolating colour and uv.
std::vector<DrawVertex> ClipSide(const std::vector<DrawVertex>& in, bool alongX, float edge, float sign) {
  std::vector<DrawVertex> out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const DrawVertex& a = in[i];
    const DrawVertex& b = in[(i + 1) % n];
    // Signed distance to the edge, positive on the kept side; a point exactly on the edge is kept.
    const float da = sign * ((alongX ? a.position.x : a.position.y) - edge);
    const float db = sign * ((alongX ? b.position.x : b.position.y) - edge);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) {
      // The two distances lie on different sides here, so the divisor is never zero: da = 1 and db
      // = -3 cross at t = 0.25.
      const float t = da / (da - db);
      DrawVertex c;
      c.position = a.position + (b.position - a.position) * t;
      c.color = Color::Lerp(a.color, b.color, t);
      c.uv = a.uv + (b.uv - a.uv) * t;
      out.push_back(c);
    }
  }
  return out;
}

// Appends the triangles of `local` (drawn in local units) cut to clip, mapped by m.
void AppendClipped(DrawList& out, const DrawList& local, const Matrix2D& m, const Rect& clip) {
  // The caller's blend mode is put back at the end, since each local batch sets its own.
  const BlendMode blend = out.blend();
  for (const DrawBatch& b : local.batches()) {
    out.SetBlend(b.blend);
    DrawBatch& dst = out.Batch(b.texture);
    for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
      // Clipping happens before m is applied, while the rectangle is still axis-aligned; each pass
      // feeds its polygon to the next side.
      std::vector<DrawVertex> poly{b.vertices[b.indices[t]], b.vertices[b.indices[t + 1]],
                                   b.vertices[b.indices[t + 2]]};
      poly = ClipSide(poly, true, clip.x, 1.0f);
      if (!poly.empty()) poly = ClipSide(poly, true, clip.x + clip.width, -1.0f);
      if (!poly.empty()) poly = ClipSide(poly, false, clip.y, 1.0f);
      if (!poly.empty()) poly = ClipSide(poly, false, clip.y + clip.height, -1.0f);
      if (poly.size() < 3) continue;
      const int base = static_cast<int>(dst.vertices.size());
      for (const DrawVertex& p : poly) dst.AddVertex(m.MultiplyPoint(p.position), p.color, p.uv);
      // A triangle cut by a rectangle stays convex, so a fan from its first vertex fills it: five
      // corners give three triangles.
      for (size_t k = 1; k + 1 < poly.size(); ++k)
        dst.AddTriangle(base, base + static_cast<int>(k), base + static_cast<int>(k) + 1);
    }
  }
  out.SetBlend(blend);
}

}  // namespace

void SpriteRenderer::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  painted_.reset();
  if (!material_) return;
  // Works on a copy, so that filling in the sprite's texture doesn't change a material other
  // renderers may share.
  Material m = *material_;
  if (!m.GetTexture("_MainTex") && sprite_)
    m.SetTexture("_MainTex", std::dynamic_pointer_cast<Texture2D>(sprite_->texture));
  painted_ = ShaderLibrary::Paint(m);
}

void SpriteRenderer::Draw(DrawList& out, const Camera& camera) {
  if (!sprite_ || color_.a <= 0.0f) return;
  // The mirroring stands on the right, so it acts in local units about the sprite's origin before
  // the transform moves or turns it.
  Matrix2D m =
      transform().localToWorldMatrix() * Matrix2D{flipX_ ? -1.0f : 1.0f, 0.0f, 0.0f, flipY_ ? -1.0f : 1.0f, 0.0f, 0.0f};
  // Tested before the painted picture because DrawTile makes the same choice between painted
  // picture, texture and shape for each tile.
  if (drawMode_ == SpriteDrawMode::Tiled) {
    DrawTiled(out, m, camera.WorldBounds());
    return;
  }
  if (painted_) {
    Rect b = sprite_->Bounds();
    DrawBatch& batch = out.Batch(painted_);
    // World y points up while v runs down the picture, so the top corners get v = 0. The painted
    // picture is used whole, whatever the sprite's region.
    int i0 = batch.AddVertex(m.MultiplyPoint({b.x, b.y + b.height}), color_, {0.0f, 0.0f});
    int i1 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y + b.height}), color_, {1.0f, 0.0f});
    int i2 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y}), color_, {1.0f, 1.0f});
    int i3 = batch.AddVertex(m.MultiplyPoint({b.x, b.y}), color_, {0.0f, 1.0f});
    batch.AddTriangle(i0, i1, i2);
    batch.AddTriangle(i0, i2, i3);
    return;
  }
  if (!sprite_->texture) {
    const VectorDrawing& shape = sprite_->shape;
    // When the atlas declines the shape, control falls through to drawing its triangles directly.
    if (ArtAtlas* art = out.art()) {
      if (art->Draw(out, shape.id(), m, color_, [&shape](DrawList& l, const Matrix2D& at) { shape.Draw(l, at); }))
        return;
    }
    shape.Draw(out, m, color_);
    return;
  }
  const Texture& tex = *sprite_->texture;
  Rect region = sprite_->region.width > 0
                    ? sprite_->region
                    : Rect{0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
  Rect b = sprite_->Bounds();
  float iw = 1.0f / static_cast<float>(tex.width()), ih = 1.0f / static_cast<float>(tex.height());
  // Texels become fractions of the texture: a region 64 wide at x = 64 in a 256 wide texture spans
  // u from 0.25 to 0.5.
  Vector2 uv0{region.x * iw, region.y * ih}, uv1{(region.x + region.width) * iw, (region.y + region.height) * ih};
  DrawBatch& batch = out.Batch(sprite_->texture);
  int i0 = batch.AddVertex(m.MultiplyPoint({b.x, b.y + b.height}), color_, uv0);
  int i1 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y + b.height}), color_, {uv1.x, uv0.y});
  int i2 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y}), color_, uv1);
  int i3 = batch.AddVertex(m.MultiplyPoint({b.x, b.y}), color_, {uv0.x, uv1.y});
  batch.AddTriangle(i0, i1, i2);
  batch.AddTriangle(i0, i2, i3);
}

void SpriteRenderer::DrawTiled(DrawList& out, const Matrix2D& m, const Rect& view) {
  const Rect tile = sprite_->Bounds();
  const float w = std::max(size_.x, 0.0f), h = std::max(size_.y, 0.0f);
  // Negative sizes were raised to zero and stop here, as do NaN sizes. Tiny tiles are refused
  // because their extent is divided by next.
  if (!(w > 0.0f && h > 0.0f) || !(tile.width > 1e-6f && tile.height > 1e-6f)) return;
  // The small allowance keeps rounding from adding a sliver: 3.00005 tiles still count as 3, while
  // 2.5 count as 3 and are cut.
  const float across = std::ceil(w / tile.width - 1e-4f), up = std::ceil(h / tile.height - 1e-4f);
  // Compared as floats before the casts to int below, so a huge or infinite count never reaches
  // them.
  if (!(across * up <= static_cast<float>(kMaxTiles))) {
    if (!tooManyTilesLogged_) {
      tooManyTilesLogged_ = true;
      Log::Warning("SpriteRenderer '{}': {} x {} tiles of {} x {} u is too many; not drawn", gameObject().name(), w, h,
                   tile.width, tile.height);
    }
    return;
  }
  const Rect area{-sprite_->pivot.x * w, -sprite_->pivot.y * h, w, h};
  // For w = 2.5 and tiles 1 wide, nx is 3 and the grid starts 0.25 before the area, so the first
  // and last tiles each lose 0.25.
  const int nx = static_cast<int>(across), ny = static_cast<int>(up);
  // The grid is centred on the rectangle: leftover is cut evenly from both ends.
  const Vector2 start{area.x + (w - static_cast<float>(nx) * tile.width) * 0.5f,
                      area.y + (h - static_cast<float>(ny) * tile.height) * 0.5f};
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const Vector2 at{start.x + static_cast<float>(i) * tile.width, start.y + static_cast<float>(j) * tile.height};
      const float x0 = std::max(at.x, area.x), x1 = std::min(at.x + tile.width, area.x + w);
      const float y0 = std::max(at.y, area.y), y1 = std::min(at.y + tile.height, area.y + h);
      if (!(x1 > x0 && y1 > y0)) continue;
      // The cut tile's world bounds (the renderer may be turned or mirrored).
      const Vector2 c0 = m.MultiplyPoint({x0, y0}), c1 = m.MultiplyPoint({x1, y0});
      const Vector2 c2 = m.MultiplyPoint({x1, y1}), c3 = m.MultiplyPoint({x0, y1});
      const float minX = std::min({c0.x, c1.x, c2.x, c3.x}), maxX = std::max({c0.x, c1.x, c2.x, c3.x});
      const float minY = std::min({c0.y, c1.y, c2.y, c3.y}), maxY = std::max({c0.y, c1.y, c2.y, c3.y});
      // Compares bounding boxes, so a turned tile just outside the view may still be drawn, but a
      // visible one is never skipped.
      if (maxX < view.x || minX > view.x + view.width || maxY < view.y || minY > view.y + view.height) continue;
      DrawTile(out, m, at, Rect{x0, y0, x1 - x0, y1 - y0});
    }
  }
}

void SpriteRenderer::DrawTile(DrawList& out, const Matrix2D& m, Vector2 tileMin, const Rect& clip) {
  const Rect b = sprite_->Bounds();
  // The tile's own frame: the sprite's bounds moved so that their corner sits at tileMin.
  const Matrix2D at = m * Matrix2D{1.0f, 0.0f, 0.0f, 1.0f, tileMin.x - b.x, tileMin.y - b.y};
  // Shifts the clip into the tile's own frame: with b.x = -0.5 and tileMin.x = 2, a clip starting
  // at 2.25 starts at -0.25 there.
  const Rect tileClip{clip.x - (tileMin.x - b.x), clip.y - (tileMin.y - b.y), clip.width, clip.height};
  auto quad = [&](const std::shared_ptr<Texture>& texture, Vector2 uv0, Vector2 uv1) {
    DrawBatch& batch = out.Batch(texture);
    // Taken before the vertices are added, since the batch may already hold other quads and
    // CropQuad must cut only this one.
    const size_t first = batch.vertices.size();
    const int i0 = batch.AddVertex(at.MultiplyPoint({b.x, b.y + b.height}), color_, uv0);
    const int i1 = batch.AddVertex(at.MultiplyPoint({b.x + b.width, b.y + b.height}), color_, {uv1.x, uv0.y});
    const int i2 = batch.AddVertex(at.MultiplyPoint({b.x + b.width, b.y}), color_, uv1);
    const int i3 = batch.AddVertex(at.MultiplyPoint({b.x, b.y}), color_, {uv0.x, uv1.y});
    batch.AddTriangle(i0, i1, i2);
    batch.AddTriangle(i0, i2, i3);
    CropQuad(batch, first, at, tileClip);
  };
  if (painted_) {
    quad(painted_, {0.0f, 0.0f}, {1.0f, 1.0f});
    return;
  }
  if (sprite_->texture) {
    const Texture& tex = *sprite_->texture;
    const Rect region = sprite_->region.width > 0
                            ? sprite_->region
                            : Rect{0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
    const float iw = 1.0f / static_cast<float>(tex.width()), ih = 1.0f / static_cast<float>(tex.height());
    quad(sprite_->texture, {region.x * iw, region.y * ih},
         {(region.x + region.width) * iw, (region.y + region.height) * ih});
    return;
  }
  const VectorDrawing& shape = sprite_->shape;
  // A turned quad is drawn by the software renderer with its own faded rim, so turned
  // tiles would show seams between them: a turned strip draws its tiles' triangles.
  const float scale = std::sqrt(std::fabs(m.Determinant()));
  // The off-diagonal terms are compared with the overall scale, so the test doesn't depend on
  // size; it allows a turn of about 0.29 degrees. Mirrored tiles still count as upright, quarter
  // turns don't.
  const bool upright = std::fabs(m.b) <= 0.005f * scale && std::fabs(m.c) <= 0.005f * scale;
  ArtAtlas* art = upright ? out.art() : nullptr;
  if (art) {
    // The atlas may open a new batch or extend the last one. These counts tell afterwards which it
    // did and where its quad begins.
    const size_t batchesBefore = out.batches().size();
    const size_t verticesBefore = batchesBefore ? out.batches().back().vertices.size() : 0;
    if (art->Draw(out, shape.id(), at, color_, [&shape](DrawList& l, const Matrix2D& mm) { shape.Draw(l, mm); })) {
      if (out.batches().size() > batchesBefore)
        CropQuad(out.batches().back(), 0, at, tileClip);
      else if (batchesBefore && out.batches().back().vertices.size() == verticesBefore + 4)
        CropQuad(out.batches().back(), verticesBefore, at, tileClip);
      return;
    }
  }
  // No atlas (or art it cannot flatten, or a turned strip): the tile's triangles, clipped.
  DrawList local;
  // The shape is drawn unscaled here and enlarged afterwards, so a pixel is smaller in local
  // units: 0.01 in the world at scale 2 becomes 0.005. A near-zero scale skips the division.
  local.SetWorldPixelSize(scale > 1e-6f ? out.pixelSize() / scale : out.pixelSize());
  // The tint is applied here; AppendClipped carries the resulting colours over and interpolates
  // them at the cuts.
  shape.Draw(local, Matrix2D{}, color_);
  AppendClipped(out, local, at, tileClip);
}

}  // namespace engine
