/*
 * Turns a string into positioned glyph quads and then into meshes that are kept between frames.
 * Draw compares the current settings with those the kept meshes were built from, and lays out
 * again when they differ, when a layout modifier is enabled or when the last layout is too old.
 * Measuring and drawing both go through LayoutWith, so preferred sizes take in the same style and
 * modifiers as the drawn text.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/atlas_page.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout_modifier.h"

namespace engine {

Text::Text() { SetColor(Color::Hex(0x4A3328)); }

TextLayout Text::LayoutWith(float pixelsPerUnit, float maxWidth) const {
  TextStyle style;
  style.size = fontSize;
  style.color = color();
  const int anchor = static_cast<int>(alignment);
  // Anchor lists three columns per row, so the remainder by 3 is the column: LowerCenter is 7, and
  // 7 % 3 = 1 gives Center.
  style.align = anchor % 3 == 0 ? TextAlign::Left : anchor % 3 == 1 ? TextAlign::Center : TextAlign::Right;
  style.lineSpacing = lineSpacing;
  style.maxWidth = maxWidth;
  style.outlineWidth = outlineWidth;
  style.outlineColor = outlineColor;
  style.font = font;
  // A zero or negative density is raised to 0.001 before it reaches the layout.
  const float ppu = std::max(pixelsPerUnit, 1e-3f);
  TextLayout layout = richText ? TextRenderer::Layout(RichText::Parse(text_, color()), style, ppu)
                               : TextRenderer::Layout(text_, style, ppu);
  for (const TextLayoutModifier* modifier : gameObject().GetComponents<TextLayoutModifier>())
    if (modifier->isActiveAndEnabled()) modifier->ModifyLayout(layout);
  return layout;
}

TextLayout Text::LayoutFor(float pixelsPerUnit) const {
  // Width 0 stands for no wrapping, so a wrapped text in an empty rectangle asks for 1 instead.
  return LayoutWith(pixelsPerUnit, wrap ? std::max(1.0f, rectTransform().rect().width) : 0.0f);
}

float Text::MeasureDensity() const {
  if (Canvas* c = canvas()) {
    if (Canvas* root = c->rootCanvas()) return root->scaleFactor();
  }
  return 1.0f;
}

// Measured without wrapping, so it does not depend on the present width; preferredHeight does when
// wrap is on, and needs the width settled first.
float Text::preferredWidth() const { return LayoutWith(MeasureDensity(), 0.0f).size.x; }

float Text::preferredHeight() const { return LayoutFor(MeasureDensity()).size.y; }

void Text::Draw(const UIDrawContext& ctx) const {
  if (text_.empty() || !ctx.list) return;
  bool modified = false;
  for (const TextLayoutModifier* modifier : gameObject().GetComponents<TextLayoutModifier>())
    modified = modified || modifier->isActiveAndEnabled();
  const Rect r = rectTransform().rect();
  LayoutInputs inputs{text_,        fontSize, alignment,     richText, wrap, lineSpacing, outlineWidth,
                      outlineColor, color(),  font ? font : Font::Default(), r, ctx.pixelsPerUnit};
  // Laid out again now and then all the same, so the font keeps the atlases it
  // shows from open (it closes those not asked for in a while).
  const int64_t frame = Time::frameCount();
  // A frame count lower than laidOutAt_ also counts as stale.
  const bool fresh = laidOutAt_ >= 0 && frame >= laidOutAt_ && frame - laidOutAt_ < Font::kIdleFrames / 3;
  if (modified || !fresh || !(inputs == laidOutFor_)) {
    pieces_.clear();
    // With -1 the next frame lays out again, even the first one after the last modifier is
    // switched off, when the inputs themselves may be unchanged.
    laidOutAt_ = modified ? -1 : frame;
    laidOutFor_ = std::move(inputs);
    const TextLayout layout = LayoutFor(ctx.pixelsPerUnit);
    const int anchor = static_cast<int>(alignment);
    float left = r.x;
    if (anchor % 3 == 1) left = r.x + (r.width - layout.size.x) * 0.5f;
    if (anchor % 3 == 2) left = r.x + r.width - layout.size.x;
    float top = r.y + r.height;
    // The quotient by 3 is the row. With y up, a height of 100 and a block of 40 put top at r.y +
    // 70, leaving 30 above and below.
    if (anchor / 3 == 1) top = r.y + (r.height + layout.size.y) * 0.5f;
    if (anchor / 3 == 2) top = r.y + layout.size.y;
    // One mesh per texture page, outlines (listed first) under the fills.
    auto addPages = [&](bool outline) {
      const auto& pages = outline ? layout.outlinePages : layout.fillPages;
      for (size_t page = 0; page < pages.size(); ++page) {
        Piece piece;
        piece.texture = pages[page];
        UIMesh& mesh = piece.mesh;
        for (const TextLayout::Quad& q : layout.quads) {
          // Outline and fill pages are numbered separately, so the page index alone does not
          // identify a quad's texture.
          if (q.outline != outline || q.page != static_cast<int>(page)) continue;
          Vector2 mn{left + q.min.x, top + q.min.y}, mx{left + q.max.x, top + q.max.y};
          // uv0 is the top-left texel corner, i.e. at max.y (y up).
          int a = mesh.AddVertex({mn.x, mn.y}, q.color, {q.uv0.x, q.uv1.y});
          int b = mesh.AddVertex({mx.x, mn.y}, q.color, {q.uv1.x, q.uv1.y});
          int c = mesh.AddVertex({mx.x, mx.y}, q.color, {q.uv1.x, q.uv0.y});
          int d = mesh.AddVertex({mn.x, mx.y}, q.color, {q.uv0.x, q.uv0.y});
          mesh.AddTriangle(a, b, c);
          mesh.AddTriangle(a, c, d);
        }
        pieces_.push_back(std::move(piece));
      }
    };
    addPages(true);
    addPages(false);
  }
  for (Piece& piece : pieces_) EmitCached(piece.mesh, ctx, piece.texture, piece.shown);
}

}  // namespace engine
