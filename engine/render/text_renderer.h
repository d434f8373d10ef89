// Lays out and draws UTF-8 text with SDL2_ttf glyph atlases: runs of text with their
// own colours (the interface's rich-text tags become runs), a size in the units of
// the target space (world units, or pixels for screen-space interface), alignment,
// line spacing, word wrap at a maximum width (Chinese breaks between any two
// characters), an optional outline. Glyphs are rasterised at the size they cover on
// the target, so text stays sharp at any camera zoom.
//
// Layout coordinates: the block's top-left is (0, 0), x right and y up, so lines go
// to negative y; Draw places the block's pivot ((0, 1) top-left, (0.5, 0.5) centre)
// at the matrix origin. Called by TextMesh-like renderers and the interface's Text.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector2.h"
#include "engine/render/draw_list.h"

namespace engine {

class AtlasPage;
class Font;
class Texture2D;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float size = 0.5f;  // em size in output units (world units, or pixels on screen)
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1.0f;   // multiplies the font's line height
  float maxWidth = 0.0f;      // wrap width in output units; 0: no wrapping
  float outlineWidth = 0.0f;  // in output units; 0: none
  Color outlineColor = Color::Hex(0x4A3328);
  std::shared_ptr<Font> font;  // null: Font::Default()
};

struct TextRun {
  std::string text;  // UTF-8
  Color color = Color::White();
};

struct TextLayout {
  struct Quad {
    Vector2 min, max;  // output units, block top-left origin, y up
    Vector2 uv0, uv1;  // uv0 top-left texel corner, uv1 bottom-right
    Color color;
    int page = 0;  // in outlinePages or fillPages
    bool outline = false;
    char32_t codepoint = 0;
  };
  std::vector<Quad> quads;  // outline quads first, then fill quads
  std::vector<std::shared_ptr<AtlasPage>> fillPages;
  std::vector<std::shared_ptr<AtlasPage>> outlinePages;
  Vector2 size;  // width and height of the block in output units
  int lineCount = 0;
  /// Width of each line, output units.
  std::vector<float> lineWidths;
};

class TextRenderer {
 public:
  /// Decodes UTF-8; malformed bytes become U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);

  /// Lays out runs. pixelsPerUnit is how many target pixels one output unit covers
  /// (1 / DrawList::pixelSize() for an unscaled matrix); glyphs are rasterised at
  /// style.size * pixelsPerUnit pixels.
  static TextLayout Layout(std::span<const TextRun> runs, const TextStyle& style, float pixelsPerUnit);
  static TextLayout Layout(std::string_view text, const TextStyle& style, float pixelsPerUnit);
  /// Appends a layout's quads, the block's pivot at the matrix origin.
  static void Draw(DrawList& out, const TextLayout& layout, const Matrix2D& m, Vector2 pivot = {0.5f, 0.5f});
  /// Layout at the list's pixel size and draw; returns the layout (for its size).
  static TextLayout DrawText(DrawList& out, std::string_view text, const TextStyle& style, const Matrix2D& m,
                             Vector2 pivot = {0.5f, 0.5f});
  static TextLayout DrawRuns(DrawList& out, std::span<const TextRun> runs, const TextStyle& style, const Matrix2D& m,
                             Vector2 pivot = {0.5f, 0.5f});
  /// Size of the laid-out block in output units.
  static Vector2 Measure(std::string_view text, const TextStyle& style, float pixelsPerUnit);
  /// The text rendered once into its own texture (raw images, level labels):
  /// pixelSize em size, tight to the block.
  static std::shared_ptr<Texture2D> RenderToTexture(std::string_view text, int pixelSize, Color color);
};

}  // namespace engine
