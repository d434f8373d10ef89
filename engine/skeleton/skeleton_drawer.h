// Turns a posed Skeleton into triangles: every visible slot in draw order, its vector
// attachment's shapes placed by the slot bone's world matrix, coloured by skeleton
// colour x slot colour x shape colour, outlines under fills. Used by
// SkeletonAnimation::Draw, the showcase and tests (any DrawList will do).
#pragma once

#include "engine/math/matrix2d.h"
#include "engine/render/draw_list.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

class SkeletonDrawer {
 public:
  /// `toSpace` takes skeleton space into the list's space (the object's world matrix).
  /// Slots whose final alpha is below 1/255 are skipped. The skeleton's world
  /// transforms must be current.
  static void Draw(const Skeleton& skeleton, const Matrix2D& toSpace, DrawList& out);
  static void DrawAttachment(const VectorAttachment& attachment, const Matrix2D& m, Color tint, DrawList& out);
};

}  // namespace engine
