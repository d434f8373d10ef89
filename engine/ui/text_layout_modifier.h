// TextLayoutModifier: a component beside a Text that changes the laid-out glyph quads
// before they are measured and drawn (letter spacing, small text effects). Every
// enabled modifier on the Text's object runs, in component order, each time the text
// is laid out.
#pragma once

#include "engine/render/text_renderer.h"
#include "engine/scene/component.h"

namespace engine {

class TextLayoutModifier : public Component {
 public:
  virtual void ModifyLayout(TextLayout& layout) const = 0;
};

}  // namespace engine
