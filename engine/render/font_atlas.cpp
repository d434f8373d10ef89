#include "engine/render/font_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/render/atlas_page.h"

namespace engine {

FontAtlas::FontAtlas(SharedFace* face, int pixelSize, int outlinePixels)
    : face_(face), pixelSize_(pixelSize), outline_(outlinePixels) {
  // Line metrics are those of the plain face; glyphs are drawn with the outline.
  TTF_Font* font = Select(0);
  lineSkip_ = TTF_FontLineSkip(font);
  ascent_ = TTF_FontAscent(font);
  height_ = TTF_FontHeight(font);
  face_->pages.Join(*this);
}

FontAtlas::~FontAtlas() { face_->pages.Leave(*this); }

TTF_Font* FontAtlas::Select(int outline) {
  // Both calls drop SDL_ttf's own glyph cache, which this atlas makes redundant.
  if (face_->pixelSize != pixelSize_) {
    TTF_SetFontSize(face_->font, pixelSize_);
    face_->pixelSize = pixelSize_;
  }
  if (face_->outline != outline) {
    TTF_SetFontOutline(face_->font, outline);
    face_->outline = outline;
  }
  return face_->font;
}

int FontAtlas::Kerning(char32_t previous, char32_t current) {
  if (previous == 0) return 0;
  // FreeType reads the font's kerning from the file each time: text laid out every
  // frame (a counter, a scrolling list) asks for the same few pairs again and again.
  const uint64_t key = (static_cast<uint64_t>(previous) << 32) | static_cast<uint64_t>(current);
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const int k = TTF_GetFontKerningSizeGlyphs32(Select(outline_), previous, current);
  kerning_.emplace(key, k);
  return k;
}

bool FontAtlas::Coverage(char32_t cp, std::vector<uint8_t>& alpha, int& width, int& height) {
  TTF_Font* font = Select(outline_);
  if (cp == U' ' || cp == U'\t' || !TTF_GlyphIsProvided32(font, cp)) return false;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  width = rgba->w;
  height = rgba->h;
  alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < height; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    for (int x = 0; x < width; ++x)
      alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

void FontAtlas::RepaintGlyph(AtlasPage& page, char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it == glyphs_.end() || it->second.page < 0) return;
  const GlyphInfo& g = it->second;
  std::vector<uint8_t> alpha;
  int w = 0, h = 0;
  if (Coverage(cp, alpha, w, h) && w == g.width && h == g.height) page.PutCoverage(g.x, g.y, w, h, alpha.data(), w);
}

const GlyphInfo& FontAtlas::Glyph(char32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
  GlyphInfo g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(Select(outline_), cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  std::vector<uint8_t> alpha;
  int w = 0, h = 0;
  if (Coverage(cp, alpha, w, h)) {
    int page = 0, x = 0, y = 0;
    // Packing may start the pages again, which empties glyphs_: nothing of it is
    // held across this call.
    if (face_->pages.Pack(*this, cp, w, h, page, x, y)) {
      pages()[static_cast<size_t>(page)]->PutCoverage(x, y, w, h, alpha.data(), w);
      g.page = page;
      g.x = x;
      g.y = y;
      g.width = w;
      g.height = h;
      // A rendered glyph cell starts at the pen and the line top; an outline
      // grows it by the outline width on every side.
      g.offsetX = -outline_;
      g.offsetY = -outline_;
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

}  // namespace engine
