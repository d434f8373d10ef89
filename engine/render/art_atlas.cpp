/*
 * Turns vector art into cached pictures and draws them as tinted quads. Draw derives a scale step
 * from the matrix and looks the art up under its id and that step; on a miss the painter fills a
 * scratch list, the submitter rasterises it and the result is packed into the last page. Refusals
 * are cached as well, so a piece that cannot be a quad is not tried again at that step until the
 * atlas is cleared.
 */
#include "engine/render/art_atlas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/atlas_page.h"
#include "engine/render/batch_submitter.h"
#include "engine/render/render_device.h"

namespace engine {

ArtAtlas::ArtAtlas(RenderDevice& device, BatchSubmitter& submitter)
    : device_(&device), deviceId_(device.id()), submitter_(&submitter) {}

ArtAtlas::~ArtAtlas() = default;

// The first id is 1. The counter is static, so ids do not repeat between atlases.
uint64_t ArtAtlas::NewId() {
  static uint64_t next = 0;
  return ++next;
}

ArtAtlas::Region ArtAtlas::Rasterise(int step, const Painter& paint) {
  Region e;
  // Steps are logarithmic: 0 gives 1 pixel per unit, 64 gives 2 and -64 gives 0.5.
  const float ppu = std::exp2(static_cast<float>(step) / static_cast<float>(kStepsPerOctave));
  DrawList local;
  local.SetWorldPixelSize(1.0f / ppu);
  paint(local, Matrix2D());
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const DrawBatch& b : local.batches()) {
    // Textured parts (text inside art) and glows added onto what lies below do
    // not survive being flattened into one picture.
    if (b.texture || b.blend != BlendMode::Alpha || b.space != DrawSpace::World) return e;
    for (const DrawVertex& v : b.vertices) {
      minX = std::min(minX, v.position.x);
      maxX = std::max(maxX, v.position.x);
      minY = std::min(minY, v.position.y);
      maxY = std::max(maxY, v.position.y);
    }
  }
  e.quad = true;
  // Such art counts as a quad without a page, which Draw reports as done without appending
  // anything.
  if (minX > maxX) return e;  // nothing to draw
  // One transparent texel of margin on every side keeps the edge's fade whole.
  const int w = static_cast<int>(std::ceil((maxX - minX) * ppu)) + 2;
  const int h = static_cast<int>(std::ceil((maxY - minY) * ppu)) + 2;
  if (w > kMaxRegion || h > kMaxRegion) {
    e.quad = false;
    return e;
  }
  // Flips y, as picture rows run downwards, and puts the top-left of the bounds at texel (1, 1):
  // with minX = -2 and ppu = 4 the shift is 9, and -8 + 9 = 1.
  const Matrix2D toPixels{ppu, 0.0f, 0.0f, -ppu, 1.0f - minX * ppu, 1.0f + maxY * ppu};
  std::vector<uint8_t> rgba;
  if (!submitter_->Rasterise(*device_, local.batches(), toPixels, 0, {}, w, h, rgba)) {
    e.quad = false;
    return e;
  }
  int x = 0, y = 0;
  if (pages_.empty() || !pages_.back()->Pack(w, h, x, y)) {
    if (static_cast<int>(pages_.size()) >= kMaxPages) {
      // Full: start again. Lists drawn this frame keep their pages alive.
      pages_.clear();
      // Entries share ownership of their pages, so keeping them would hold the old pages in memory
      // beyond the limit.
      entries_.clear();
    }
    pages_.push_back(std::make_shared<AtlasPage>(kPageSize));
    if (!pages_.back()->Pack(w, h, x, y)) {
      e.quad = false;
      return e;
    }
  }
  pages_.back()->Put(x, y, w, h, std::move(rgba));
  ++rasterised_;
  e.page = pages_.back();
  const float inv = 1.0f / static_cast<float>(kPageSize);
  const Rect texels{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  e.uv0 = {texels.x * inv, texels.y * inv};
  e.uv1 = {(texels.x + texels.width) * inv, (texels.y + texels.height) * inv};
  const float px = 1.0f / ppu;
  // The rectangle covers the whole w x h picture, margin and rounding included, so that texels
  // keep their scale; its top edge lies one texel above maxY.
  e.local = {minX - px, maxY + px - static_cast<float>(h) * px, static_cast<float>(w) * px, static_cast<float>(h) * px};
  return e;
}

bool ArtAtlas::StepFor(const DrawList& out, const Matrix2D& m, int& step) {
  const float scale = std::sqrt(std::fabs(m.Determinant()));
  const float ppu = scale / out.pixelSize();
  // Written as a negated comparison so that NaN fails too.
  if (!(ppu > 1e-3f) || !std::isfinite(ppu)) return false;
  // A ppu of 3 gives 101.4, so step 101, whose picture has about 2.986 pixels per unit.
  step = static_cast<int>(std::lround(std::log2(ppu) * static_cast<float>(kStepsPerOctave)));
  return true;
}

const ArtAtlas::Region& ArtAtlas::Find(uint64_t artId, int step, const Painter& paint) {
  const Key key{artId, step};
  auto it = entries_.find(key);
  // Rasterise may clear entries_, so it runs before the insertion, and the old iterator is not
  // used again.
  if (it == entries_.end()) it = entries_.emplace(key, Rasterise(step, paint)).first;
  return it->second;
}

ArtAtlas::Corners ArtAtlas::CornersOf(const Region& e, const Matrix2D& m) {
  const Rect& r = e.local;
  const Matrix2D linear{m.a, m.b, m.c, m.d, 0.0f, 0.0f};
  // Local y points up, so the top corners take r.y + r.height.
  return {{linear.MultiplyVector({r.x, r.y + r.height}), linear.MultiplyVector({r.x + r.width, r.y + r.height}),
           linear.MultiplyVector({r.x + r.width, r.y}), linear.MultiplyVector({r.x, r.y})}};
}

void ArtAtlas::Stamp(DrawBatch& batch, const Region& e, const Corners& corners, Vector2 t, Color tint) {
  // MultiplyPoint adds the translation last, so a corner is its linear part plus t.
  const size_t v = batch.vertices.size(), k0 = batch.indices.size();
  batch.vertices.resize(v + 4);
  batch.indices.resize(k0 + 6);
  DrawVertex* q = batch.vertices.data() + v;
  q[0] = {{corners.at[0].x + t.x, corners.at[0].y + t.y}, tint, e.uv0};
  q[1] = {{corners.at[1].x + t.x, corners.at[1].y + t.y}, tint, {e.uv1.x, e.uv0.y}};
  q[2] = {{corners.at[2].x + t.x, corners.at[2].y + t.y}, tint, e.uv1};
  q[3] = {{corners.at[3].x + t.x, corners.at[3].y + t.y}, tint, {e.uv0.x, e.uv1.y}};
  const int i0 = static_cast<int>(v);
  int* k = batch.indices.data() + k0;
  k[0] = i0;
  k[1] = i0 + 1;
  k[2] = i0 + 2;
  k[3] = i0;
  k[4] = i0 + 2;
  k[5] = i0 + 3;
}

void ArtAtlas::Stamp(DrawBatch& batch, const Region& e, const Matrix2D& m, Color tint) {
  Stamp(batch, e, CornersOf(e, m), {m.tx, m.ty}, tint);
}

bool ArtAtlas::Draw(DrawList& out, uint64_t artId, const Matrix2D& m, Color tint, const Painter& paint) {
  int step = 0;
  if (!StepFor(out, m, step)) return false;
  const Region& e = Find(artId, step, paint);
  if (!e.quad) return false;
  if (!e.page || tint.a <= 0.0f) return true;
  Stamp(out.QuadBatch(e.page), e, m, tint);
  return true;
}

}  // namespace engine
