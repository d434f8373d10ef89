/*
 * Builds a textured quad over the widget's rectangle, with uvRect choosing the part of the texture
 * shown.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh, float /*pixelsPerUnit*/) const {
  const Rect r = rectTransform().rect();
  const Color c = color();
  const float u0 = uvRect.x, u1 = uvRect.x + uvRect.width;
  // Local y points up while v runs down the image, so the smaller v goes to the top edge.
  const float vTop = uvRect.y, vBottom = uvRect.y + uvRect.height;
  int a = mesh.AddVertex({r.x, r.y}, c, {u0, vBottom});
  int b = mesh.AddVertex({r.x + r.width, r.y}, c, {u1, vBottom});
  int d = mesh.AddVertex({r.x + r.width, r.y + r.height}, c, {u1, vTop});
  int e = mesh.AddVertex({r.x, r.y + r.height}, c, {u0, vTop});
  mesh.AddTriangle(a, b, d);
  mesh.AddTriangle(a, d, e);
}

}  // namespace engine
