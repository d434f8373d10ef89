// RichText: turns a widget string with colour tags into coloured runs for the text
// renderer. <color=#RRGGBB>..</color> (also #RRGGBBAA and a few names: red, green,
// blue, white, black, yellow, orange) nest; <b>, <i> and <size=..> are accepted and
// dropped (one weight, one size per widget). A tag that does not parse, or a
// closing tag without its opening one, stays in the text as written.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/text_renderer.h"

namespace engine {

class RichText {
 public:
  static std::vector<TextRun> Parse(std::string_view text, Color baseColor);
  /// The text without the tags Parse understands.
  static std::string StripTags(std::string_view text);
};

}  // namespace engine
