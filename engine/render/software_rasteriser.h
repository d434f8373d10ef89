// Draws DrawBatches straight into 32-bit pixels on the CPU, without SDL's software
// renderer in between: what a frame costs on a machine without a GPU, where SDL pays
// a per-triangle setup (a temporary surface, per-pixel divisions) and a per-copy
// overhead that outweighs the few pixels a feathered rim or a drop covers.
//
// Triangles are filled by scanlines at pixel centres with a top-left rule, so two
// triangles sharing an edge cover each pixel once (a feathered rim never doubles up
// on its fill). Vertex colours are interpolated across each triangle; textures are
// read from their CPU pixels (Texture::cpuPixels): nearest texel for triangles,
// filtered for quad batches, and copied texel for texel, tinted, when a quad stands
// upright at the size its picture was rasterised for (as BatchSubmitter's SDL copies
// do). Blending is straight alpha over the target (colour and alpha, as SDL blends),
// or added. Results depend only on the input: two runs give the same pixels.
//
// What it costs: a picture copied upright again and again (a drop, a prop, frame
// after frame) is tinted and premultiplied once, the second time it is met, and
// kept across batches and frames (at most kSpriteBudgetBytes, least recently used
// dropped first; a change of the texture's pixels retires its copies), so a copy is
// a row blend. Blends, gradients, turned pictures, glyph rows and row bounds go
// four pixels (two bounds) at a time with SSE2, each exactly as the pixel-by-pixel
// formula (which stays for the last pixels of a row); texel coordinates of turned
// pictures step in 16.16 fixed point.
//
// Pixels are 0xAARRGGBB words (SDL_PIXELFORMAT_ARGB8888, the format of the headless
// surface and of X11 window surfaces). Used by BatchSubmitter; one thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"

namespace engine {

class SoftwareRasteriser {
 public:
  struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // words per row
    int width = 0, height = 0;
    // Only pixels with clipX0 <= x < clipX1 and clipY0 <= y < clipY1 change.
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  };

  /// Whether batch can be drawn here: untextured, or its texture has CPU pixels
  /// (call Texture::Acquire first: an atlas page fills them on upload).
  static bool CanDraw(const DrawBatch& batch);

  /// Blends count premultiplied 0xAARRGGBB words over dst.
  static void BlendRow(uint32_t* dst, const uint32_t* src, int count);

  /// Most bytes the kept copies of upright pictures may hold.
  static constexpr size_t kSpriteBudgetBytes = size_t{2} << 20;
  /// Bytes the kept copies hold now.
  size_t spriteBytes() const { return spriteBytes_; }

  /// Draws one batch mapped as BatchSubmitter::Submit maps it: World batches
  /// through worldToPixels, Screen batches flipped by targetHeightPixels, then
  /// offset taken off. Returns the triangles drawn (a quad counts two).
  int Draw(const Target& target, const DrawBatch& batch, const Matrix2D& worldToPixels, int targetHeightPixels,
           Vector2 offset);

  /// A picture region of a quad's texture, in texels; w == 0: none inside it.
  struct QuadRegion {
    int x = 0, y = 0, w = 0, h = 0;
  };
  /// A batch made ready to draw, in arrays of its own: threads drawing it read these
  /// instead of the batch's vertices and indices, which the caller writes again for
  /// the next frame (a line another core read must be taken back from it first).
  struct Mapped {
    std::span<const Vector2> points;        // per vertex, in target pixels
    std::span<const uint32_t> colours;      // per vertex, 0xAARRGGBB
    std::span<const Vector2> uvs;           // per vertex of a textured triangle batch
    std::span<const int> indices;           // the triangles' corners (not for quads)
    std::span<const QuadRegion> regions;    // per quad of a quad batch
  };
  /// How many of each a batch maps to.
  struct MapSizes {
    size_t points = 0, uvs = 0, indices = 0, regions = 0;
  };
  static MapSizes SizesOf(const DrawBatch& batch);
  /// Maps the batch as Draw does (World through worldToPixels, Screen flipped by
  /// targetHeightPixels, less offset) into arrays of SizesOf's sizes (points and
  /// colours both of its points).
  static void Map(const DrawBatch& batch, const Matrix2D& worldToPixels, int targetHeightPixels, Vector2 offset,
                  Vector2* points, uint32_t* colours, Vector2* uvs, int* indices, QuadRegion* regions);
  /// What Draw returns for the mapped batch on a target with pixels: of its
  /// triangles (quads, for a quad batch) first, first + stride, ...
  static int Count(const DrawBatch& batch, const Mapped& mapped, size_t first = 0, size_t stride = 1);

  /// Some of a batch's triangles (or quads, for a quad batch), by number: the
  /// list's, or 0 .. count - 1 without a list.
  struct Items {
    const uint32_t* list = nullptr;
    size_t count = 0;
    size_t operator[](size_t k) const { return list ? list[k] : k; }
  };
  /// Draws the items of a mapped batch in the list's order: what Draw does when the
  /// items are all of them. Returns the triangles drawn among them. Several threads
  /// may share the mapped arrays; of the batch only its texture, blend and kind are read.
  int DrawMapped(const Target& target, const DrawBatch& batch, const Mapped& mapped, Items items);

 private:
  /// A texture region tinted and premultiplied, ready to blend row by row. Kept
  /// across batches and frames, keyed by the texture's pixels version (so a change
  /// of the pixels, or another texture at the same address, never meets a stale
  /// copy), the region, the tint and the mirroring.
  struct SpriteKey {
    uint64_t pixelsVersion = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t tint = 0;
    bool mirrored = false;
    bool operator==(const SpriteKey&) const = default;
  };
  struct SpriteKeyHash {
    size_t operator()(const SpriteKey& k) const;
  };
  struct Sprite {
    uint64_t lastUse = 0;
    std::vector<uint32_t> pixels;  // rows of w + 3 texels, clear after the w
    std::vector<uint16_t> spans;   // per row: the visible texels are first <= x < last
  };
  /// The region tinted: made the second time it is copied; null the first time (a
  /// picture shown once, tints that change per instance: shaded as copied) and for
  /// a picture too large to keep.
  const Sprite* TintedSprite(const uint8_t* rgba, int textureWidth, const SpriteKey& key);
  /// Drops the least recently used sprites once they hold more than the budget.
  void TrimSprites();

  /// An upright quad stretched or shrunk from its picture region, filtered, over
  /// the pixels whose centres it covers.
  void StretchUpright(const Target& t, const uint8_t* texels, int textureWidth, int x, int y, int w, int h,
                      Vector2 topLeft, Vector2 bottomRight, bool visible, uint32_t tr, uint32_t tg, uint32_t tb,
                      uint32_t ta, bool add);
  /// The listed quads of the batch: each copied, stretched or turned from its region.
  int DrawQuads(const Target& t, const DrawBatch& batch, const Mapped& mapped, Items items);

  struct Column {
    int first, second;  // picture columns mixed
    uint32_t weight;    // of the second, of 256
  };
  std::unordered_map<SpriteKey, Sprite, SpriteKeyHash> sprites_;
  Sprite* lastSprite_ = nullptr;  // the one the last copy used (a batch of drops uses one)
  SpriteKey lastKey_;
  std::array<uint64_t, 256> seen_{};  // hashes of keys met once, by hash
  size_t spriteBytes_ = 0;
  uint64_t uses_ = 0;
  struct Run {
    int first, last;  // picture columns first <= c < last hold visible texels
  };
  std::vector<uint32_t> premultiplied_;  // the stretched picture, premultiplied 0xAARRGGBB
  std::vector<Run> runs_;                // of every row of it, row by row
  std::vector<int> rowRuns_;             // where each row's runs start in runs_
  std::vector<uint32_t> rowOut_;         // one run's pixels before they are blended
  std::vector<Column> columns_;
  // Draw's own mapping of a batch.
  std::vector<Vector2> points_, uvs_;
  std::vector<uint32_t> colours_;
  std::vector<int> indices_;
  std::vector<QuadRegion> regions_;
};

}  // namespace engine
