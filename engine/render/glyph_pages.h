// The atlas pages one typeface packs the glyphs of all its sizes and outlines into.
// A size used for a single label (a title, a countdown's digits) fills a small part
// of a page: with a page of its own per size, a screen with a dozen text styles held
// a dozen mostly empty pages, each a texture. Shared pages of kPageSize pack glyphs
// in shelves by cell height, so the cells of one size sit together. When kMaxPages
// are full (sizes passed through one after another, as while a window is resized),
// the pages start again empty and every atlas forgets its glyphs, which are then
// rasterised anew as they are drawn; layouts made before keep the old pages alive
// for as long as they hold them. A page drawn on a new device is filled again by the
// atlases of its glyphs. Owned by the Font (FontAtlas::SharedFace); main thread only.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class AtlasPage;
class FontAtlas;

class GlyphPages {
 public:
  static constexpr int kPageSize = 512;
  static constexpr int kMaxPages = 4;

  GlyphPages() = default;
  ~GlyphPages();
  GlyphPages(const GlyphPages&) = delete;
  GlyphPages& operator=(const GlyphPages&) = delete;

  /// Finds room for atlas's w x h cell of codepoint cp: page index and texel
  /// position. May start the pages again first (see the header), which every
  /// registered atlas hears through FontAtlas::ForgetGlyphs. False when the cell
  /// cannot fit on a page at all.
  bool Pack(FontAtlas& atlas, char32_t cp, int w, int h, int& page, int& x, int& y);
  /// Atlases whose glyphs are on the pages; an atlas leaves before it dies.
  void Join(FontAtlas& atlas);
  void Leave(FontAtlas& atlas);

  const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return pages_; }
  /// Times the pages were started again.
  int restarts() const { return restarts_; }

 private:
  struct Cell {
    FontAtlas* atlas;
    char32_t cp;
  };
  void Restart();
  void Repaint(AtlasPage& page, size_t index);

  std::vector<std::shared_ptr<AtlasPage>> pages_;
  std::vector<std::vector<Cell>> cells_;  // per page, for Repaint
  std::vector<FontAtlas*> atlases_;
  int restarts_ = 0;
};

}  // namespace engine
