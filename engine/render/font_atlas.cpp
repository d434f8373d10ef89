#include "engine/render/font_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/render/texture.h"

namespace engine {

FontAtlas::FontAtlas(TTF_Font* font, int pixelSize, int outlinePixels)
    : font_(font), pixelSize_(pixelSize), outline_(outlinePixels) {
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  lineSkip_ = TTF_FontLineSkip(font_);
  ascent_ = TTF_FontAscent(font_);
  height_ = TTF_FontHeight(font_);
  if (outline_ > 0) TTF_SetFontOutline(font_, outline_);
}

FontAtlas::~FontAtlas() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int FontAtlas::Kerning(char32_t previous, char32_t current) {
  if (previous == 0) return 0;
  return TTF_GetFontKerningSizeGlyphs32(font_, previous, current);
}

bool FontAtlas::Pack(int w, int h, int& page, int& x, int& y) {
  if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
  if (pages_.empty()) pages_.push_back(std::make_shared<Texture2D>(kPageSize, kPageSize));
  if (shelfX_ + w + 1 > kPageSize) {
    shelfX_ = 0;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kPageSize) {
    pages_.push_back(std::make_shared<Texture2D>(kPageSize, kPageSize));
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const GlyphInfo& FontAtlas::Glyph(char32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
  GlyphInfo g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  if (cp != U' ' && cp != U'\t' && TTF_GlyphIsProvided32(font_, cp)) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      if (rgba) {
        int page = 0, x = 0, y = 0;
        if (Pack(rgba->w, rgba->h, page, x, y)) {
          SDL_LockSurface(rgba);
          pages_[static_cast<size_t>(page)]->Blit(x, y, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels),
                                                   rgba->pitch);
          SDL_UnlockSurface(rgba);
          g.page = page;
          g.x = x;
          g.y = y;
          g.width = rgba->w;
          g.height = rgba->h;
          // A rendered glyph cell starts at the pen and the line top; an outline
          // grows it by the outline width on every side.
          g.offsetX = -outline_;
          g.offsetY = -outline_;
        }
        SDL_FreeSurface(rgba);
      }
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

}  // namespace engine
