/*
 * Hands out cells on a growing list of pages and remembers, page by page, which atlas and
 * codepoint own them. pages_ and cells_ run in parallel; the index a repaint callback captured
 * stays right because pages leave the list only all together, in Restart.
 */
#include "engine/render/glyph_pages.h"

#include <algorithm>

#include "engine/render/atlas_page.h"
#include "engine/render/font_atlas.h"

namespace engine {

GlyphPages::~GlyphPages() {
  // Pages may outlive the pool in a layout or a draw list; they must not call back.
  for (auto& page : pages_) page->SetRepaint(nullptr);
}

void GlyphPages::Join(FontAtlas& atlas) {
  if (std::find(atlases_.begin(), atlases_.end(), &atlas) == atlases_.end()) atlases_.push_back(&atlas);
}

void GlyphPages::Leave(FontAtlas& atlas) {
  atlases_.erase(std::remove(atlases_.begin(), atlases_.end(), &atlas), atlases_.end());
  // Its cells stay as unused room; only the repaint must forget them.
  for (auto& cells : cells_)
    cells.erase(std::remove_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.atlas == &atlas; }),
                cells.end());
}

// The largest cell taken is 510 by 510. Room on earlier pages is tried before a page is added.
bool GlyphPages::Pack(FontAtlas& atlas, char32_t cp, int w, int h, int& page, int& x, int& y) {
  if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
  auto place = [&](size_t i) {
    page = static_cast<int>(i);
    cells_[i].push_back({&atlas, cp});
    return true;
  };
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->Pack(w, h, x, y)) return place(i);
  if (static_cast<int>(pages_.size()) >= kMaxPages) Restart();
  auto p = std::make_shared<AtlasPage>(kPageSize, AtlasPage::Packing::ShelvesByHeight);
  const size_t index = pages_.size();
  p->SetRepaint([this, index](AtlasPage& self) { Repaint(self, index); });
  pages_.push_back(std::move(p));
  cells_.emplace_back();
  if (!pages_.back()->Pack(w, h, x, y)) return false;
  return place(index);
}

void GlyphPages::Restart() {
  // Old pages may live on in layouts, and their callback's index would soon mean a different page.
  for (auto& page : pages_) page->SetRepaint(nullptr);
  pages_.clear();
  cells_.clear();
  ++restarts_;
  for (FontAtlas* a : atlases_) a->ForgetGlyphs();
}

void GlyphPages::Repaint(AtlasPage& page, size_t index) {
  if (index >= cells_.size()) return;
  for (const Cell& c : cells_[index]) c.atlas->RepaintGlyph(page, c.cp);
}

}  // namespace engine
