// The glyphs of one font at one pixel size (and outline width), rasterised on first
// use by SDL2_ttf as one-channel coverage and packed into AtlasPages, so text of any
// colour is textured quads tinted by vertex colour. Pages start small (256 x 256)
// and each new one is twice the last, up to 1024; a glyph's coverage goes to the
// page's texture when it is next drawn and is not kept, and a page drawn on a new
// device is filled again by rasterising its glyphs anew. Owned by its Font.
#pragma once

#include <memory>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class AtlasPage;

struct GlyphInfo {
  int page = -1;     // -1: nothing to draw (space, missing)
  int x = 0, y = 0;  // texel position of the cell in its page
  int width = 0, height = 0;
  int offsetX = 0;  // cell left relative to the pen, pixels
  int offsetY = 0;  // cell top relative to the line top, pixels (down)
  int advance = 0;  // pen advance, pixels
};

class FontAtlas {
 public:
  static constexpr int kFirstPageSize = 256;
  static constexpr int kMaxPageSize = 1024;
  /// The typeface all sizes of one Font share (one FreeType face costs about half a
  /// megabyte of tables): an atlas selects its size and outline before it asks the
  /// face anything, and the face remembers what is selected so that is done only
  /// when another atlas used it last. Owned by the Font, which outlives its atlases.
  struct SharedFace {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int outline = 0;
  };
  /// face->font is already open at some size; it stays the Font's.
  FontAtlas(SharedFace* face, int pixelSize, int outlinePixels);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  const GlyphInfo& Glyph(char32_t codepoint);
  /// Extra advance between two glyphs (kerning), pixels.
  int Kerning(char32_t previous, char32_t current);
  /// The glyph's coverage rasterised again (width x height bytes, rows from the
  /// top); false when the font has nothing to draw for it.
  bool Coverage(char32_t codepoint, std::vector<uint8_t>& alpha, int& width, int& height);
  int pixelSize() const { return pixelSize_; }
  int outlinePixels() const { return outline_; }
  int lineSkip() const { return lineSkip_; }
  int ascent() const { return ascent_; }
  int height() const { return height_; }
  const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return pages_; }

 private:
  bool Pack(int w, int h, int& page, int& x, int& y);
  /// The shared face at this atlas's size and the given outline.
  TTF_Font* Select(int outline);
  void Repaint(AtlasPage& page, int index);

  SharedFace* face_;
  int pixelSize_;
  int outline_;
  int lineSkip_ = 0, ascent_ = 0, height_ = 0;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  std::unordered_map<uint64_t, int> kerning_;  // pixels by (previous << 32 | current)
  std::vector<std::shared_ptr<AtlasPage>> pages_;
  std::vector<std::vector<char32_t>> pageGlyphs_;  // what each page holds, for Repaint
};

}  // namespace engine
