#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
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
  const Color tint = material ? material->color : Color::White();
  for (size_t i = 0; i < pts.size(); ++i) {
    float t = total > 0.0f ? len[i] / total : 0.0f;
    colors[i] = Color::Lerp(startColor, endColor, t) * tint;
    widths[i] = Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
  }
  if (material && material->texture) {
    for (Vector2& p : pts) p = m.MultiplyPoint(p);
    DrawTextured(out, std::move(pts), widths, colors);
    return;
  }
  StrokeStyle style;
  style.width = 1.0f;
  style.cap = numCapVertices > 0 ? LineCap::Round : LineCap::Butt;
  style.join = numCornerVertices > 0 ? LineJoin::Round : LineJoin::Miter;
  style.roundSegments = std::max(numCapVertices, numCornerVertices);
  VectorArt::Polyline(out, m, pts, style, colors, widths, loop);
}

void LineRenderer::DrawTextured(DrawList& out, std::vector<Vector2> pts, const std::vector<float>& widths,
                                const std::vector<Color>& colors) const {
  // Points that coincide with the one before add nothing but a zero-length segment.
  std::vector<float> w;
  std::vector<Color> c;
  std::vector<Vector2> p;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (!p.empty() && Vector2::Distance(p.back(), pts[i]) < 1e-6f) continue;
    p.push_back(pts[i]);
    w.push_back(widths[i]);
    c.push_back(colors[i]);
  }
  if (loop && p.size() > 2) {
    p.push_back(p.front());
    w.push_back(w.front());
    c.push_back(c.front());
  }
  const size_t n = p.size();
  if (n < 2) return;

  std::vector<Vector2> normal(n - 1);
  std::vector<float> dist(n, 0.0f);
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vector2 d = (p[i + 1] - p[i]).Normalized();
    normal[i] = {-d.y, d.x};
    dist[i + 1] = dist[i] + Vector2::Distance(p[i], p[i + 1]);
  }
  // Half-width offsets at each point along the mitre of the segments meeting there;
  // a closed loop mitres its first point with its last segment.
  std::vector<Vector2> offset(n);
  for (size_t i = 0; i < n; ++i) {
    const bool closed = loop && n > 3;
    const Vector2 before = i > 0 ? normal[i - 1] : (closed ? normal[n - 2] : normal[0]);
    const Vector2 after = i + 1 < n ? normal[i] : (closed ? normal[0] : normal[n - 2]);
    Vector2 mitre = before + after;
    mitre = mitre.SqrMagnitude() > 1e-8f ? mitre.Normalized() : after;
    const float cosine = std::max(Vector2::Dot(mitre, after), 0.25f);  // long spikes are cut at 4x
    offset[i] = mitre * (w[i] * 0.5f / cosine);
  }

  const float total = dist.back();
  float tile = textureMode == LineTextureMode::Tile ? material->tileLength : total;
  if (tile <= 0.0f) return;
  tile = std::max(tile, total / 4096.0f);  // at most a few thousand repeats per line
  DrawBatch& b = out.Batch(material->texture);
  auto emit = [&](size_t i, float from, float to) {
    const float length = dist[i + 1] - dist[i];
    const float fa = (from - dist[i]) / length, fc = (to - dist[i]) / length;
    const float repeat = std::floor((from + to) * 0.5f / tile);
    // SDL refuses a whole batch with a texture coordinate outside 0..1, so rounding
    // at a repeat's ends is clamped away.
    const float ua = Mathf::Clamp(from / tile - repeat, 0.0f, 1.0f), uc = Mathf::Clamp(to / tile - repeat, 0.0f, 1.0f);
    const Vector2 pa = Vector2::Lerp(p[i], p[i + 1], fa), pc = Vector2::Lerp(p[i], p[i + 1], fc);
    const Vector2 oa = Vector2::Lerp(offset[i], offset[i + 1], fa), oc = Vector2::Lerp(offset[i], offset[i + 1], fc);
    const Color ca = Color::Lerp(c[i], c[i + 1], fa), cc = Color::Lerp(c[i], c[i + 1], fc);
    const int v0 = b.AddVertex(pa + oa, ca, {ua, 0.0f});
    const int v1 = b.AddVertex(pa - oa, ca, {ua, 1.0f});
    const int v2 = b.AddVertex(pc + oc, cc, {uc, 0.0f});
    const int v3 = b.AddVertex(pc - oc, cc, {uc, 1.0f});
    b.AddTriangle(v0, v1, v2);
    b.AddTriangle(v2, v1, v3);
  };
  // Each segment is cut where a repeat of the texture ends: the renderer cannot wrap
  // texture coordinates, so every piece spans at most one repeat.
  for (size_t i = 0; i + 1 < n; ++i) {
    float from = dist[i];
    while (from < dist[i + 1]) {
      const float boundary = (std::floor(from / tile + 1e-4f) + 1.0f) * tile;
      const float to = std::min(boundary, dist[i + 1]);
      if (to - from > 1e-6f) emit(i, from, to);
      from = to;
    }
  }
}

}  // namespace engine
