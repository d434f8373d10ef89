#include "game/tool/simple_text_spacing.h"

void SimpleTextSpacing::ModifyLayout(engine::TextLayout& layout) const {
  // Outline quads come first, then the fills, each in character order: counting the
  // two groups apart keeps every outline under its own letter.
  int outlineIndex = 0, fillIndex = 0;
  for (engine::TextLayout::Quad& q : layout.quads) {
    const float shift = spacing * static_cast<float>(q.outline ? outlineIndex++ : fillIndex++);
    q.min.x += shift;
    q.max.x += shift;
  }
}
