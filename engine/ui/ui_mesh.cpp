#include "engine/ui/ui_mesh.h"

#include <cmath>

namespace engine {

namespace {

DrawVertex LerpVertex(const DrawVertex& a, const DrawVertex& b, float t) {
  return {Vector2::LerpUnclamped(a.position, b.position, t), Color::Lerp(a.color, b.color, t),
          Vector2::LerpUnclamped(a.uv, b.uv, t)};
}

// Sutherland-Hodgman against one half-plane; poly is convex, so is the result.
void ClipPolygon(std::vector<DrawVertex>& poly, const HalfPlane& plane, std::vector<DrawVertex>& scratch) {
  scratch.clear();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const DrawVertex& cur = poly[i];
    const DrawVertex& next = poly[(i + 1) % n];
    float dc = Vector2::Dot(plane.normal, cur.position) - plane.offset;
    float dn = Vector2::Dot(plane.normal, next.position) - plane.offset;
    if (dc >= 0.0f) scratch.push_back(cur);
    if ((dc >= 0.0f) != (dn >= 0.0f)) scratch.push_back(LerpVertex(cur, next, dc / (dc - dn)));
  }
  poly.swap(scratch);
}

}  // namespace

float UIMesh::Area() const {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
            c = vertices[indices[i + 2]].position;
    area += std::fabs(Vector2::Cross(b - a, c - a)) * 0.5f;
  }
  return area;
}

Rect UIMesh::Bounds() const {
  if (indices.empty()) return {};
  Vector2 p0 = vertices[indices[0]].position;
  Rect r{p0.x, p0.y, 0.0f, 0.0f};
  for (int i : indices) r.Encapsulate(vertices[i].position);
  return r;
}

void UIMesh::ClipToRegions(const std::vector<ConvexRegion>& regions) {
  UIMesh out;
  std::vector<DrawVertex> poly, scratch;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const DrawVertex& a = vertices[indices[t]];
    const DrawVertex& b = vertices[indices[t + 1]];
    const DrawVertex& c = vertices[indices[t + 2]];
    for (const ConvexRegion& region : regions) {
      // A triangle wholly outside one edge of the region adds nothing: no clipping.
      bool allOutside = false;
      for (const HalfPlane& h : region) {
        if (!h.Inside(a.position) && !h.Inside(b.position) && !h.Inside(c.position)) {
          allOutside = true;
          break;
        }
      }
      if (allOutside) continue;
      bool allInside = true;
      for (const HalfPlane& h : region) {
        if (!h.Inside(a.position) || !h.Inside(b.position) || !h.Inside(c.position)) {
          allInside = false;
          break;
        }
      }
      poly.assign({a, b, c});
      if (!allInside) {
        for (const HalfPlane& h : region) {
          ClipPolygon(poly, h, scratch);
          if (poly.size() < 3) break;
        }
      }
      if (poly.size() < 3) continue;
      int base = static_cast<int>(out.vertices.size());
      out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
      for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) out.AddTriangle(base, base + k, base + k + 1);
    }
  }
  *this = std::move(out);
}

void UIMesh::ClipToRect(const Rect& rect) {
  // Wholly inside (most items of a list) or wholly outside: nothing to cut, and the
  // triangles keep their shared vertices.
  if (indices.empty()) return;
  const Rect b = Bounds();
  if (b.x >= rect.x && b.y >= rect.y && b.x + b.width <= rect.x + rect.width && b.y + b.height <= rect.y + rect.height)
    return;
  if (b.x > rect.x + rect.width || b.y > rect.y + rect.height || b.x + b.width < rect.x || b.y + b.height < rect.y) {
    Clear();
    return;
  }
  ConvexRegion region{{{1.0f, 0.0f}, rect.x},
                      {{-1.0f, 0.0f}, -(rect.x + rect.width)},
                      {{0.0f, 1.0f}, rect.y},
                      {{0.0f, -1.0f}, -(rect.y + rect.height)}};
  ClipToRegions({region});
}

void UIMesh::Transform(const Matrix2D& m) {
  for (auto& v : vertices) v.position = m.MultiplyPoint(v.position);
}

void UIMesh::Tint(Color c) {
  for (auto& v : vertices) v.color = v.color * c;
}

void UIMesh::AppendTo(DrawBatch& batch) const {
  const int base = static_cast<int>(batch.vertices.size());
  batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
  const size_t at = batch.indices.size();
  batch.indices.resize(at + indices.size());
  int* out = batch.indices.data() + at;
  for (size_t i = 0; i < indices.size(); ++i) out[i] = base + indices[i];
}

}  // namespace engine
