#include "engine/render/line_renderer.h"

#include "engine/render/vector_art.h"
#include "engine/scene/transform.h"

namespace engine {

void LineRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (positions_.empty()) return;
  std::vector<Vector2> pts;
  pts.reserve(positions_.size());
  for (const Vector3& p : positions_) pts.emplace_back(p.x, p.y);
  Matrix2D m = useWorldSpace ? Matrix2D::Identity() : transform().localToWorldMatrix();
  // Width and colour follow the fraction of the length travelled.
  std::vector<float> len(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i) len[i] = len[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
  float total = len.back();
  std::vector<Color> colors(pts.size());
  std::vector<float> widths(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    float t = total > 0.0f ? len[i] / total : 0.0f;
    colors[i] = Color::Lerp(startColor, endColor, t);
    widths[i] = Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
  }
  StrokeStyle style;
  style.width = 1.0f;
  style.cap = numCapVertices > 0 ? LineCap::Round : LineCap::Butt;
  style.join = numCornerVertices > 0 ? LineJoin::Round : LineJoin::Miter;
  style.roundSegments = std::max(numCapVertices, numCornerVertices);
  VectorArt::Polyline(out, m, pts, style, colors, widths, loop);
}

}  // namespace engine
