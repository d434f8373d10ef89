// World-space text at a Transform (labels, level numbers, the showcase's captions):
// a TextRenderer layout with its pivot at the object's position.
#pragma once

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
};

}  // namespace engine
