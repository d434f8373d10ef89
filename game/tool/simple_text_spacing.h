// SimpleTextSpacing: letter spacing for an interface text: character k of the text
// moves right by k x spacing (canvas units). Outline quads move with their letters.
#pragma once

#include "engine/ui/text_layout_modifier.h"

class SimpleTextSpacing : public engine::TextLayoutModifier {
 public:
  float spacing = 1.0f;

  void ModifyLayout(engine::TextLayout& layout) const override;
};
