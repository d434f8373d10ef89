// The glyphs of one font at one pixel size (and outline width), rasterised on first
// use by SDL2_ttf as one-channel coverage and packed into the pages all sizes of the
// typeface share (GlyphPages), so text of any colour is textured quads tinted by
// vertex colour. A glyph's coverage goes to the page's texture when it is next drawn
// and is not kept; a page drawn on a new device is filled again by rasterising its
// glyphs anew. Owned by its Font.
#pragma once

#include <memory>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/glyph_pages.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class AtlasPage;

struct GlyphInfo {
  int page = -1;     // index in pages(); -1: nothing to draw (space, missing)
  int x = 0, y = 0;  // texel position of the cell in its page
  int width = 0, height = 0;
  int offsetX = 0;  // cell left relative to the pen, pixels
  int offsetY = 0;  // cell top relative to the line top, pixels (down)
  int advance = 0;  // pen advance, pixels
};

class FontAtlas {
 public:
  /// The typeface and glyph pages all sizes of one Font share (one FreeType face costs about half a
  /// megabyte of tables): an atlas selects its size and outline before it asks the
  /// face anything, and the face remembers what is selected so that is done only
  /// when another atlas used it last. Owned by the Font, which outlives its atlases.
  struct SharedFace {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int outline = 0;
    GlyphPages pages;
  };
  /// face->font is already open at some size; it stays the Font's.
  FontAtlas(SharedFace* face, int pixelSize, int outlinePixels);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// The glyph, rasterised and packed when new. Packing may start the shared pages
  /// again: GlyphInfo::page then indexes the new pages() (look the page up at once).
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
  /// The shared pages (GlyphInfo::page indexes them).
  const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return face_->pages.pages(); }

  const GlyphPages& glyphPages() const { return face_->pages; }

  /// GlyphPages only: the pages started again, every glyph must be packed anew.
  void ForgetGlyphs() { glyphs_.clear(); }
  /// GlyphPages only: puts the glyph's coverage on page again (a new device).
  void RepaintGlyph(AtlasPage& page, char32_t codepoint);

 private:
  /// The shared face at this atlas's size and the given outline.
  TTF_Font* Select(int outline);

  SharedFace* face_;
  int pixelSize_;
  int outline_;
  int lineSkip_ = 0, ascent_ = 0, height_ = 0;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  std::unordered_map<uint64_t, int> kerning_;  // pixels by (previous << 32 | current)
};

}  // namespace engine
