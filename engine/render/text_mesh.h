// World-space text at a Transform (labels, level numbers, the showcase's captions):
// a TextRenderer layout with its pivot at the object's position. The layout is kept
// while the text, its style and its size on screen hold, and made again now and
// then all the same, so the font keeps the atlases it shows open (as Text does).
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/text_renderer.h"

namespace engine {

class TextMesh : public Renderer {
 public:
  std::string text;
  TextStyle style;
  Vector2 pivot{0.5f, 0.5f};

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  bool LaidOutFor(float pixelsPerUnit) const;

  TextLayout layout_;
  std::string laidOutText_;
  TextStyle laidOutStyle_;
  float laidOutPixelsPerUnit_ = 0.0f;
  int64_t laidOutAt_ = -1;  // frame; -1: never
};

}  // namespace engine
