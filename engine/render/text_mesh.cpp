#include "engine/render/text_mesh.h"

#include "engine/scene/transform.h"

namespace engine {

void TextMesh::Draw(DrawList& out, const Camera& /*camera*/) {
  if (text.empty()) return;
  TextRenderer::DrawText(out, text, style, transform().localToWorldMatrix(), pivot);
}

}  // namespace engine
