#include "engine/ui/ui_mesh.h"

#include <cmath>
#include <cstdint>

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
  // Scratch kept between calls (main thread, or one per thread): a mesh cut every
  // frame (a filling bar, a scrolling list) allocates nothing once warm.
  thread_local UIMesh out;
  thread_local std::vector<DrawVertex> poly, scratch;
  thread_local std::vector<uint32_t> inside;  // per region and vertex: a bit per half-plane it is inside
  out.Clear();
  const size_t nv = vertices.size();
  bool masks = true;
  for (const ConvexRegion& region : regions) masks = masks && region.size() <= 32;
  thread_local std::vector<uint32_t> full;  // per region: every half-plane's bit
  if (masks) {
    inside.assign(nv * regions.size(), 0u);
    full.resize(regions.size());
    const DrawVertex* verts = vertices.data();
    for (size_t r = 0; r < regions.size(); ++r) {
      const ConvexRegion& region = regions[r];
      const size_t planes = region.size();
      full[r] = planes == 32 ? ~0u : (1u << planes) - 1u;
      uint32_t* bits = inside.data() + r * nv;
      // Plane by plane, each a plain pass over the vertices.
      for (size_t h = 0; h < planes; ++h) {
        const HalfPlane plane = region[h];
        for (size_t v = 0; v < nv; ++v) bits[v] |= static_cast<uint32_t>(plane.Inside(verts[v].position)) << h;
      }
    }
  }
  const size_t regionCount = regions.size();
  const size_t indexCount = indices.size();
  for (size_t t = 0; t + 2 < indexCount; t += 3) {
    const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
    const DrawVertex& a = vertices[ia];
    const DrawVertex& b = vertices[ib];
    const DrawVertex& c = vertices[ic];
    for (size_t r = 0; r < regionCount; ++r) {
      const ConvexRegion& region = regions[r];
      // A triangle wholly outside one edge of the region adds nothing: no clipping.
      bool allOutside = false, allInside = true;
      if (masks) {
        const uint32_t* bits = inside.data() + r * nv;
        const uint32_t ma = bits[ia], mb = bits[ib], mc = bits[ic];
        allOutside = (ma | mb | mc) != full[r];
        if (allOutside) continue;
        allInside = (ma & mb & mc) == full[r];
      } else {
        for (const HalfPlane& h : region) {
          const bool inA = h.Inside(a.position), inB = h.Inside(b.position), inC = h.Inside(c.position);
          if (!inA && !inB && !inC) allOutside = true;
          if (!inA || !inB || !inC) allInside = false;
        }
      }
      if (allOutside) continue;
      const int base = static_cast<int>(out.vertices.size());
      if (allInside) {
        out.vertices.push_back(a);
        out.vertices.push_back(b);
        out.vertices.push_back(c);
        out.AddTriangle(base, base + 1, base + 2);
        continue;
      }
      poly.assign({a, b, c});
      for (const HalfPlane& h : region) {
        ClipPolygon(poly, h, scratch);
        if (poly.size() < 3) break;
      }
      if (poly.size() < 3) continue;
      out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
      for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) out.AddTriangle(base, base + k, base + k + 1);
    }
  }
  // Swapped, not moved: the scratch keeps this mesh's old storage for the next cut.
  vertices.swap(out.vertices);
  indices.swap(out.indices);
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
  thread_local std::vector<ConvexRegion> regions(1);
  regions[0] = {{{1.0f, 0.0f}, rect.x},
                {{-1.0f, 0.0f}, -(rect.x + rect.width)},
                {{0.0f, 1.0f}, rect.y},
                {{0.0f, -1.0f}, -(rect.y + rect.height)}};
  ClipToRegions(regions);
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
