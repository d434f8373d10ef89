/*
 * Turns coloured runs into positioned glyph quads and appends them to a draw list. Layout decodes
 * the runs into one item per character, groups items into words, fills lines with words, measures
 * the lines, then emits outline quads ahead of fill quads. Measuring is done in atlas pixels and
 * scaled to output units as results are stored. The layout shares ownership of the pages its quads
 * sample, so Draw needs no font. RenderToTexture composes the same quads on the CPU instead.
 */
#include "engine/render/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/atlas_page.h"
#include "engine/render/font.h"
#include "engine/render/font_atlas.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Layout makes each of these characters a word of its own, so a line may break on either side
// unless closing punctuation follows. The ranges take in kana, Hangul syllables and full-width
// forms besides ideographs.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }
/// Closing punctuation never starts a line: it stays with the character before it.
bool IsNoBreakBefore(char32_t c) {
  return std::u32string_view(U"，。、！？；：）」』】》〉”’,.!?;:)]}%").find(c) != std::u32string_view::npos;
}

// Words and lines refer to items by index, so a change of colour inside a word does not split it.
struct Item {
  char32_t cp;
  Color color;
};

}  // namespace

std::u32string TextRenderer::DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE4 >> 4 is 0xE, so three bytes. A continuation
    // byte such as 0x80 fits no pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      // Each further byte adds six bits: E4 BD A0 goes from 0x4 to 0x13D to 0x4F60.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

TextLayout TextRenderer::Layout(std::string_view text, const TextStyle& style, float pixelsPerUnit) {
  TextRun run{std::string(text), style.color};
  return Layout(std::span<const TextRun>(&run, 1), style, pixelsPerUnit);
}

// Without a font, an atlas or a positive size the layout comes back empty with lineCount 0. Empty
// text still gives one line of the font's height.
TextLayout TextRenderer::Layout(std::span<const TextRun> runs, const TextStyle& style, float pixelsPerUnit) {
  TextLayout layout;
  std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
  if (!font || style.size <= 0.0f) return layout;
  // Size 0.5 at 100 pixels per unit asks for 50 pixels. unitsPerPx divides by the size
  // SharedPixelSize returned, so the block keeps its scale in output units whichever size is
  // rasterised.
  const int px = Font::SharedPixelSize(
      std::clamp(static_cast<int>(std::lround(style.size * std::max(pixelsPerUnit, 1e-6f))), 4, 256));
  FontAtlas* fill = font->Atlas(px, 0);
  if (!fill) return layout;
  const float unitsPerPx = style.size / static_cast<float>(px);
  FontAtlas* outline = nullptr;
  if (style.outlineWidth > 0.0f) {
    // A thin outline could round to 0, which would ask for the fill atlas again, so it gets at
    // least one pixel.
    int opx = std::max(1, static_cast<int>(std::lround(style.outlineWidth / unitsPerPx)));
    outline = font->Atlas(px, opx);
  }

  std::vector<Item> items;
  for (const TextRun& r : runs) {
    for (char32_t c : DecodeUtf8(r.text)) items.push_back({c, r.color});
  }

  // Words: a run of letters, one CJK character, or one space; lines break between words.
  struct Word {
    size_t begin, end;
    float width;  // pixels
    bool space, newline;
  };
  std::vector<Word> words;
  for (size_t i = 0; i < items.size();) {
    char32_t c = items[i].cp;
    size_t j = i + 1;
    if (c == U'\n') {
      words.push_back({i, j, 0.0f, false, true});
      i = j;
      continue;
    }
    // A letter run stops at a space, a CJK character or a newline. The loop after it then pulls in
    // closing punctuation, so "abc，" is one word although the comma lies in a CJK range. A space
    // takes nothing with it.
    if (!IsSpace(c) && !IsCjk(c)) {
      while (j < items.size() && !IsSpace(items[j].cp) && !IsCjk(items[j].cp) && items[j].cp != U'\n') ++j;
    }
    while (!IsSpace(c) && j < items.size() && IsNoBreakBefore(items[j].cp)) ++j;
    float w = 0.0f;
    for (size_t k = i; k < j; ++k) {
      w += static_cast<float>(fill->Glyph(items[k].cp).advance);
      if (k > i) w += static_cast<float>(fill->Kerning(items[k - 1].cp, items[k].cp));
    }
    words.push_back({i, j, w, IsSpace(c), false});
    i = j;
  }

  const float maxPx = style.maxWidth > 0.0f ? style.maxWidth / unitsPerPx : 0.0f;
  std::vector<std::vector<size_t>> lines(1);  // item indices per line
  float penX = 0.0f;
  for (const Word& w : words) {
    if (w.newline) {
      lines.emplace_back();
      penX = 0.0f;
      continue;
    }
    // A word moves down only if the line already holds something, so an overlong word leaves no
    // blank line above it. With a limit of 100 and the pen at 80, a word of 30 wraps. Spaces may
    // hang past the limit and are removed at the wrap, so they do not shift centred or
    // right-aligned lines.
    if (maxPx > 0.0f && penX > 0.0f && penX + w.width > maxPx && !w.space) {
      while (!lines.back().empty() && IsSpace(items[lines.back().back()].cp)) lines.back().pop_back();
      lines.emplace_back();
      penX = 0.0f;
    }
    // A line opened by a newline loses its leading spaces too, as its pen also starts at 0; the
    // very first line keeps them.
    if (w.space && penX == 0.0f && lines.size() > 1) continue;  // no leading space on wrapped lines
    for (size_t k = w.begin; k < w.end; ++k) {
      float adv = static_cast<float>(fill->Glyph(items[k].cp).advance);
      // With a limit of 100, a word of eight 30-pixel glyphs breaks after every third. The test on
      // penX leaves at least one glyph on a line even when that glyph is wider than the limit.
      if (maxPx > 0.0f && penX > 0.0f && penX + adv > maxPx && !w.space && w.width > maxPx) {
        lines.emplace_back();  // a word longer than the width breaks anywhere
        penX = 0.0f;
      }
      lines.back().push_back(k);
      penX += adv;
    }
  }

  const float lineStep = static_cast<float>(fill->lineSkip()) * style.lineSpacing;
  // Widths are summed afresh with kerning between all neighbours, the same sum by which emit moves
  // its pen; alignment relies on the two agreeing.
  std::vector<float> widths;
  for (const auto& line : lines) {
    float w = 0.0f;
    for (size_t n = 0; n < line.size(); ++n) {
      w += static_cast<float>(fill->Glyph(items[line[n]].cp).advance);
      if (n > 0) w += static_cast<float>(fill->Kerning(items[line[n - 1]].cp, items[line[n]].cp));
    }
    widths.push_back(w);
  }
  float blockPx = 0.0f;
  for (float w : widths) blockPx = std::max(blockPx, w);
  // Centred and right-aligned lines are placed within the whole wrap width: a line of 60 under a
  // limit of 100 starts at 20 when centred.
  if (maxPx > 0.0f && style.align != TextAlign::Left) blockPx = std::max(blockPx, maxPx);

  layout.lineCount = static_cast<int>(lines.size());
  // Three lines with a step of 20 and a font height of 18 are 2 * 20 + 18 = 58 pixels tall.
  layout.size = {blockPx * unitsPerPx,
                 (static_cast<float>(lines.size() - 1) * lineStep + static_cast<float>(fill->height())) * unitsPerPx};
  for (float w : widths) layout.lineWidths.push_back(w * unitsPerPx);

  // Each quad names its page in the layout's own list, taken right after the glyph
  // is asked for: the typeface's pages may start again while the layout is made.
  auto pageIndex = [](std::vector<std::shared_ptr<AtlasPage>>& list, const std::shared_ptr<AtlasPage>& page) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == page) return static_cast<int>(i);
    list.push_back(page);
    return static_cast<int>(list.size()) - 1;
  };
  // Both passes move the pen by the fill atlas's advances and kerning, which keeps each outline
  // glyph in line with its fill.
  auto emit = [&](FontAtlas* atlas, bool isOutline) {
    for (size_t li = 0; li < lines.size(); ++li) {
      const auto& line = lines[li];
      float x = style.align == TextAlign::Left     ? 0.0f
                : style.align == TextAlign::Center ? (blockPx - widths[li]) * 0.5f
                                                   : blockPx - widths[li];
      const float top = -static_cast<float>(li) * lineStep;
      for (size_t n = 0; n < line.size(); ++n) {
        const Item& it = items[line[n]];
        if (n > 0) x += static_cast<float>(fill->Kerning(items[line[n - 1]].cp, it.cp));
        const GlyphInfo& g = atlas->Glyph(it.cp);
        // A character without a page adds no quad, but the pen still moves by its advance.
        if (g.page >= 0) {
          const std::shared_ptr<AtlasPage>& page = atlas->pages()[static_cast<size_t>(g.page)];
          // One factor serves both u and v, which holds only while pages are square.
          const float inv = 1.0f / static_cast<float>(page->width());
          TextLayout::Quad q;
          float x0 = x + static_cast<float>(g.offsetX);
          // offsetY counts down from the line's top while y runs up: on a line at -40, an offset
          // of 5 and a height of 20 give a quad from -45 to -65.
          float y0 = top + static_cast<float>(-g.offsetY);
          q.min = Vector2{x0, y0 - static_cast<float>(g.height)} * unitsPerPx;
          q.max = Vector2{x0 + static_cast<float>(g.width), y0} * unitsPerPx;
          q.uv0 = {static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv};
          q.uv1 = {static_cast<float>(g.x + g.width) * inv, static_cast<float>(g.y + g.height) * inv};
          // The outline fades with its text: alpha 0.5 on both gives 0.25.
          q.color = isOutline ? style.outlineColor.WithAlpha(style.outlineColor.a * it.color.a) : it.color;
          q.page = pageIndex(isOutline ? layout.outlinePages : layout.fillPages, page);
          q.outline = isOutline;
          q.codepoint = it.cp;
          layout.quads.push_back(q);
        }
        x += static_cast<float>(fill->Glyph(it.cp).advance);
      }
    }
  };
  if (outline) emit(outline, true);
  emit(fill, false);
  return layout;
}

void TextRenderer::Draw(DrawList& out, const TextLayout& layout, const Matrix2D& m, Vector2 pivot) {
  // y runs from 0 down to -size.y, so a 4 by 2 block with pivot (0.5, 0.5) has its origin at (2,
  // -1).
  Vector2 origin{pivot.x * layout.size.x, -layout.size.y + pivot.y * layout.size.y};
  for (const TextLayout::Quad& q : layout.quads) {
    const auto& pages = q.outline ? layout.outlinePages : layout.fillPages;
    if (q.page < 0 || q.page >= static_cast<int>(pages.size())) continue;
    DrawBatch& b = out.Batch(pages[static_cast<size_t>(q.page)]);
    Vector2 a = q.min - origin, c = q.max - origin;
    // Corners go round from the top-left. The upper edge, c.y, takes uv0.y because texture rows
    // run downwards.
    int i0 = b.AddVertex(m.MultiplyPoint({a.x, c.y}), q.color, q.uv0);
    int i1 = b.AddVertex(m.MultiplyPoint({c.x, c.y}), q.color, {q.uv1.x, q.uv0.y});
    int i2 = b.AddVertex(m.MultiplyPoint({c.x, a.y}), q.color, q.uv1);
    int i3 = b.AddVertex(m.MultiplyPoint({a.x, a.y}), q.color, {q.uv0.x, q.uv1.y});
    b.AddTriangle(i0, i1, i2);
    b.AddTriangle(i0, i2, i3);
  }
}

TextLayout TextRenderer::DrawText(DrawList& out, std::string_view text, const TextStyle& style, const Matrix2D& m,
                                  Vector2 pivot) {
  TextRun run{std::string(text), style.color};
  return DrawRuns(out, std::span<const TextRun>(&run, 1), style, m, pivot);
}

TextLayout TextRenderer::DrawRuns(DrawList& out, std::span<const TextRun> runs, const TextStyle& style,
                                  const Matrix2D& m, Vector2 pivot) {
  float scale = std::sqrt(std::fabs(m.Determinant()));
  // A matrix scaled to zero gives 0 here, and Layout then falls back to its smallest pixel
  // request.
  float ppu = scale / out.pixelSize();
  TextLayout layout = Layout(runs, style, ppu);
  Draw(out, layout, m, pivot);
  return layout;
}

Vector2 TextRenderer::Measure(std::string_view text, const TextStyle& style, float pixelsPerUnit) {
  // This builds the full layout, glyph lookups included, and keeps only its size.
  return Layout(text, style, pixelsPerUnit).size;
}

std::shared_ptr<Texture2D> TextRenderer::RenderToTexture(std::string_view text, int pixelSize, Color color) {
  TextStyle style;
  style.size = static_cast<float>(pixelSize);
  style.color = color;
  TextLayout layout = Layout(text, style, 1.0f);
  int w = std::max(1, static_cast<int>(std::ceil(layout.size.x)));
  int h = std::max(1, static_cast<int>(std::ceil(layout.size.y)));
  auto tex = std::make_shared<Texture2D>(w, h);
  auto& dst = tex->pixels();
  // Glyphs are not kept on the CPU: rasterise each one again for this picture.
  std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
  // The local style has no outline, so the quads are all fill glyphs and the atlas with outline 0
  // serves them all.
  FontAtlas* atlas = font ? font->Atlas(Font::SharedPixelSize(std::clamp(pixelSize, 4, 256)), 0) : nullptr;
  std::vector<uint8_t> src;
  for (const TextLayout::Quad& q : layout.quads) {
    int gw = 0, gh = 0;
    if (!atlas || !atlas->Coverage(q.codepoint, src, gw, gh)) continue;
    // Rows run down while layout y runs up, so a quad whose top is at -5 starts on row 5.
    int dx0 = static_cast<int>(std::lround(q.min.x)), dy0 = static_cast<int>(std::lround(-q.max.y));
    for (int y = 0; y < gh; ++y) {
      for (int x = 0; x < gw; ++x) {
        int dx = dx0 + x, dy = dy0 + y;
        // Glyph parts reaching past the block are cut at the texture's edge.
        if (dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
        float a = src[static_cast<size_t>(y) * static_cast<size_t>(gw) + static_cast<size_t>(x)] / 255.0f * q.color.a;
        uint8_t* d = &dst[(static_cast<size_t>(dy) * static_cast<size_t>(w) + static_cast<size_t>(dx)) * 4];
        float da = d[3] / 255.0f;
        // Overlapping glyphs blend as straight alpha: 0.5 over 0.5 gives 0.75. Colours are
        // weighted by alpha and divided by the result, with 0 for a fully clear texel to avoid
        // dividing by zero.
        float oa = a + da * (1.0f - a);
        auto mix = [&](uint8_t dc, float sc) {
          return static_cast<uint8_t>(oa > 0 ? std::clamp((sc * 255.0f * a + dc * da * (1.0f - a)) / oa, 0.0f, 255.0f)
                                             : 0);
        };
        d[0] = mix(d[0], q.color.r);
        d[1] = mix(d[1], q.color.g);
        d[2] = mix(d[2], q.color.b);
        d[3] = static_cast<uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
      }
    }
  }
  tex->MarkDirty();
  return tex;
}

}  // namespace engine
