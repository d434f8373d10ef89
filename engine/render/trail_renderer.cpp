/*
 * Keeps the object's recent positions and draws them as one open polyline with a colour and a
 * width per point. LateUpdate drops expired points before it adds a new one, and Draw works out
 * each age from the same Time::time() clock, so the fade moves on even when no point is added.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"
#include "engine/render/vector_art.h"
#include "engine/scene/transform.h"

namespace engine {

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::time();
  // Points are stored in order of birth, so the expired ones form a prefix and the scan stops at
  // the first live one.
  size_t dead = 0;
  while (dead < points_.size() && now - points_[dead].birth > static_cast<double>(time)) ++dead;
  points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
  if (!emitting) return;
  Vector2 head = transform().position();
  if (points_.empty() || Vector2::Distance(points_.back().position, head) >= minVertexDistance)
    points_.push_back({head, now});
}

void TrailRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (points_.empty()) return;
  const double now = Time::time();
  std::vector<Vector2> pts;
  std::vector<Color> colors;
  std::vector<float> widths;
  auto add = [&](Vector2 p, double birth) {
    float age = time > 0.0f ? static_cast<float>((now - birth) / static_cast<double>(time)) : 1.0f;
    pts.push_back(p);
    colors.push_back(Color::Lerp(startColor, endColor, age));
    widths.push_back(Mathf::Lerp(startWidth, endWidth, age));
  };
  for (const Point& p : points_) add(p.position, p.birth);
  if (emitting) {
    Vector2 head = transform().position();
    if (Vector2::Distance(head, points_.back().position) > 1e-5f) add(head, now);
  }
  // Polyline multiplies this width by each entry of widths, so 1 lets those entries stand as they
  // are.
  StrokeStyle style;
  style.width = 1.0f;
  style.cap = numCapVertices > 0 ? LineCap::Round : LineCap::Butt;
  style.join = LineJoin::Round;
  style.roundSegments = numCapVertices;
  VectorArt::Polyline(out, Matrix2D::Identity(), pts, style, colors, widths, false);
}

}  // namespace engine
