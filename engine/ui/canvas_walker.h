// CanvasWalker: visits every visible widget of one canvas in drawing order (depth
// first, earlier siblings first), carrying what the ancestors contribute: the local
// to screen matrix, group alpha and selectable tints, rect-mask clipping, pointer
// blocking and the press-down offset. Canvas::Draw and the UIEventSystem's hit test
// both walk with it, so what the pointer hits is exactly what is drawn. Nested
// canvases that override sorting are skipped (they walk themselves).
#pragma once

#include <functional>

#include "engine/ui/graphic.h"

namespace engine {

class Canvas;
class Transform;

class CanvasWalker {
 public:
  struct Node {
    UIDrawContext ctx;           // matrix, tint, clip, press offset for this widget
    float groupAlpha = 1.0f;     // product of the CanvasGroups above
    bool blocksRaycasts = true;  // no group above stops the pointer
  };
  using Visitor = std::function<void(const Graphic&, const Node&)>;

  /// forDrawing applies tints and press offsets; hit tests walk without them.
  static void Walk(Canvas& canvas, bool forDrawing, const Visitor& visit);
};

}  // namespace engine
