// Text: a UTF-8 label widget (titles, counters, badges; Chinese through the default
// CJK font). Font size is in canvas units (ART: titles about 72, body about 44).
// With richText set, <color=#RRGGBB>..</color> tags colour parts of it (the pass
// rate badge). Lines wrap at the rectangle's width unless wrap is off, and the
// block is placed inside the rectangle by alignment. An outline (white text with a
// brown outline on coloured buttons) is drawn under the glyphs. As a layout element
// its preferred size is the laid-out text's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/text_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Font;

class Text : public Graphic, public ILayoutElement {
 public:
  enum class Anchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  float fontSize = 44.0f;  // canvas units
  Anchor alignment = Anchor::MiddleCenter;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1.0f;
  float outlineWidth = 0.0f;  // canvas units; 0: none
  Color outlineColor = Color::Hex(0x4A3328);
  std::shared_ptr<Font> font;  // null: the default font

  /// The block as laid out for a pixel density (screen pixels per canvas unit).
  TextLayout LayoutFor(float pixelsPerUnit) const;

  void Draw(const UIDrawContext& ctx) const override;
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  TextLayout LayoutWith(float pixelsPerUnit, float maxWidth) const;
  float MeasureDensity() const;
  std::string text_;

  // Everything the drawn layout follows from (but layout modifiers, which are asked
  // every frame): while it holds, the last meshes are drawn again.
  struct LayoutInputs {
    std::string text;
    float fontSize = 0.0f;
    Anchor alignment = Anchor::MiddleCenter;
    bool richText = false, wrap = false;
    float lineSpacing = 0.0f, outlineWidth = 0.0f;
    Color outlineColor, color;
    std::shared_ptr<Font> font;  // as resolved: the default font when none is set
    Rect rect{};
    float pixelsPerUnit = 0.0f;
    bool operator==(const LayoutInputs&) const = default;
  };
  // One mesh per texture page, outlines first.
  struct Piece {
    UIMesh mesh;
    std::shared_ptr<Texture> texture;
    ScreenMesh shown;
  };
  mutable LayoutInputs laidOutFor_;
  mutable int64_t laidOutAt_ = -1;  // frame; -1: never
  mutable std::vector<Piece> pieces_;
};

}  // namespace engine
