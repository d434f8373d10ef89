/*
 * Turns circles, rounded rectangles, polygons, polylines and soft shadows into coloured triangles
 * appended to a DrawList's batch, with edges smoothed by strips that fade to clear. Paint fills
 * sample their colours in local space, map the outline through the matrix and end in EmitFill or
 * EmitRadialFill; outline strokes map their points first and end in EmitRing, while Polyline
 * builds its own strip, joins and caps. Outlines must run counter-clockwise in output space before
 * they are offset, so mirrored ones are reversed. Working lists are thread_local: they keep their
 * memory between calls and are refilled before each use.
 */
#include "engine/render/vector_art.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Paint ----------------------------------------------------------------------

Paint Paint::Linear(Vector2 from, Vector2 to, Color c0, Color c1) {
  Paint p;
  p.kind = Kind::Linear;
  p.color0 = c0;
  p.color1 = c1;
  p.point0 = from;
  p.point1 = to;
  return p;
}

Paint Paint::Radial(Vector2 centre, float radius, Color inner, Color outer) {
  return Radial(centre, Vector2{radius, radius}, inner, outer);
}

Paint Paint::Radial(Vector2 centre, Vector2 radii, Color inner, Color outer) {
  Paint p;
  p.kind = Kind::Radial;
  p.color0 = inner;
  p.color1 = outer;
  p.point0 = centre;
  // For a radial paint point1 holds the two radii, not a position; At and EmitRadialFill read it
  // that way.
  p.point1 = radii;
  return p;
}

Color Paint::At(Vector2 local) const {
  switch (kind) {
    case Kind::Solid:
      return color0;
    case Kind::Linear: {
      Vector2 d = point1 - point0;
      float len2 = d.SqrMagnitude();
      // Projects the point onto the axis, so only the distance along it counts: from (0,0) to
      // (10,0), the point (5,7) gives 50 / 100 = 0.5. When both ends coincide there is no axis,
      // and color0 is used throughout instead of dividing by zero.
      float t = len2 > 1e-12f ? Vector2::Dot(local - point0, d) / len2 : 0.0f;
      return Color::Lerp(color0, color1, t);
    }
    case Kind::Radial: {
      Vector2 q = local - point0;
      // The floor keeps a zero radius from dividing by zero; nearly every point then lies far
      // beyond the rim.
      float rx = std::max(point1.x, 1e-6f), ry = std::max(point1.y, 1e-6f);
      // t is 0 at the centre and 1 on the ellipse with these radii. With radii (4,2), an offset of
      // (2,1) gives sqrt(0.25 + 0.25), about 0.71.
      float t = std::sqrt((q.x / rx) * (q.x / rx) + (q.y / ry) * (q.y / ry));
      return Color::Lerp(color0, color1, t);
    }
  }
  return color0;
}

Paint Paint::Tinted(Color tint) const {
  Paint p = *this;
  p.color0 = color0 * tint;
  p.color1 = color1 * tint;
  return p;
}

// ---- geometry helpers -------------------------------------------------------------

namespace {

// Longest miter, in half widths. The miter length is 1 / cos(turn / 2), so 3 is reached at a turn
// of about 141 degrees; OutlineNormals clamps there, and Polyline falls back to a bevel.
constexpr float kMaxMiter = 3.0f;
// Matches the upper limit of SegmentsFor, so counts chosen by it always find a table; larger
// counts given by a caller are computed point by point.
constexpr int kMaxTabledSegments = 256;

/// cos and sin of 2 pi i / segments for every i, worked out once per count with the
/// very arithmetic of a point-by-point loop, so tabled outlines are the same to the bit.
const std::vector<Vector2>& CircleTable(int segments) {
  // One slot per segment count, filled on first use in each thread and not changed afterwards, so
  // the returned reference stays good. The index is not checked here: the caller raises it to at
  // least 3 and compares it with kMaxTabledSegments first.
  thread_local std::vector<Vector2> tables[kMaxTabledSegments + 1];
  std::vector<Vector2>& t = tables[segments];
  if (t.empty()) {
    t.resize(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
      float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
      t[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
  }
  return t;
}

/// cos and sin of each corner's angles of a rounded rectangle, likewise.
const std::vector<Vector2>& CornerTable(int segmentsPerCorner) {
  // Holds four runs of segmentsPerCorner + 1 directions, both ends of each quarter turn included,
  // so 2 segments a corner give 12 entries. The caller must pass at least 1, since the count is a
  // divisor, and at most kMaxTabledSegments.
  thread_local std::vector<Vector2> tables[kMaxTabledSegments + 1];
  std::vector<Vector2>& t = tables[segmentsPerCorner];
  if (t.empty()) {
    const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i <= segmentsPerCorner; ++i) {
        float a =
            (starts[c] + 90.0f * static_cast<float>(i) / static_cast<float>(segmentsPerCorner)) * Mathf::kDeg2Rad;
        t.push_back({std::cos(a), std::sin(a)});
      }
    }
  }
  return t;
}

void EllipsePointsInto(Vector2 centre, Vector2 radii, float degrees, int segments, std::vector<Vector2>& p) {
  // Fewer than three points enclose no area.
  segments = std::max(segments, 3);
  p.clear();
  p.reserve(static_cast<size_t>(segments));
  const float rot = degrees * Mathf::kDeg2Rad;
  // Each unit circle point is stretched by the radii first, then turned by degrees, then moved to
  // the centre. Turning before stretching would keep the ellipse's axes aligned with x and y.
  const float cr = std::cos(rot), sr = std::sin(rot);
  if (segments <= kMaxTabledSegments) {
    for (const Vector2& u : CircleTable(segments)) {
      float x = u.x * radii.x, y = u.y * radii.y;
      p.push_back({centre.x + x * cr - y * sr, centre.y + x * sr + y * cr});
    }
    return;
  }
  // Must stay the same formula as CircleTable, so that crossing the table limit changes only the
  // number of points.
  for (int i = 0; i < segments; ++i) {
    float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
    float x = std::cos(a) * radii.x, y = std::sin(a) * radii.y;
    p.push_back({centre.x + x * cr - y * sr, centre.y + x * sr + y * cr});
  }
}

void RoundedRectPointsInto(Rect rect, float radius, int segmentsPerCorner, std::vector<Vector2>& p) {
  p.clear();
  // Corners can't be larger than half the shorter side: a 10 by 4 rectangle with radius 5 gets
  // radius 2. At that limit neighbouring arcs end and start at the same point, and the emitters
  // thin out such duplicates with Dedupe.
  float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  // Without a radius each arc would collapse to repeated copies of one corner, so four plain
  // corners are written, in the same turning direction as the arcs.
  if (r <= 1e-6f) {
    p.insert(p.end(), {{rect.x, rect.y},
                       {rect.x + rect.width, rect.y},
                       {rect.x + rect.width, rect.y + rect.height},
                       {rect.x, rect.y + rect.height}});
    return;
  }
  segmentsPerCorner = std::max(segmentsPerCorner, 1);
  // The order of the centres must match the start angles: the first corner sweeps from -90 to 0
  // degrees, the second from 0 to 90 and so on, which makes the outline counter-clockwise with y
  // up.
  const Vector2 centres[4] = {{rect.x + rect.width - r, rect.y + r},
                              {rect.x + rect.width - r, rect.y + rect.height - r},
                              {rect.x + r, rect.y + rect.height - r},
                              {rect.x + r, rect.y + r}};
  if (segmentsPerCorner <= kMaxTabledSegments) {
    const std::vector<Vector2>& t = CornerTable(segmentsPerCorner);
    // k runs through the table without a reset, since its four runs lie one after another in
    // corner order.
    size_t k = 0;
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i <= segmentsPerCorner; ++i, ++k) p.push_back({centres[c].x + t[k].x * r, centres[c].y + t[k].y * r});
    }
    return;
  }
  const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= segmentsPerCorner; ++i) {
      float a = (starts[c] + 90.0f * static_cast<float>(i) / static_cast<float>(segmentsPerCorner)) * Mathf::kDeg2Rad;
      p.push_back({centres[c].x + std::cos(a) * r, centres[c].y + std::sin(a) * r});
    }
  }
}

// Declared ahead because EmitFill needs it; the body is in the second unnamed namespace below,
// which is the same namespace within this source file.
void TriangulateInto(std::span<const Vector2> points, std::vector<int>& result);

// One length factor for the whole matrix: the square root of the area factor, so scales of 2 and 8
// give 4. The absolute value keeps a mirroring matrix from yielding the root of a negative number.
float ScaleOf(const Matrix2D& m) { return std::sqrt(std::fabs(m.Determinant())); }

// Shoelace sum, positive for counter-clockwise outlines and negative for clockwise ones. The unit
// square from (0,0) by way of (1,0) adds 0 + 1 + 1 + 0 and halves it to 1.
float SignedArea(std::span<const Vector2> p) {
  float a = 0.0f;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += Vector2::Cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

/// Drops consecutive duplicates (and a closing duplicate of the first point), in place.
template <typename T>
void Dedupe(std::vector<Vector2>& pts, std::vector<T>* extra, bool closed, float eps) {
  if (pts.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    // Compares with the last point kept, not the last one read, so a run of tiny steps isn't
    // swallowed whole: with eps 0.05, points at 0, 0.03 and 0.06 leave 0 and 0.06. The first of a
    // group stays, with its entry in extra, which must be as long as pts.
    if (kept > 0 && Vector2::Distance(pts[kept - 1], pts[i]) <= eps) continue;
    pts[kept] = pts[i];
    if (extra) (*extra)[kept] = (*extra)[i];
    ++kept;
  }
  if (closed && kept > 1 && Vector2::Distance(pts[0], pts[kept - 1]) <= eps) --kept;
  pts.resize(kept);
  if (extra) extra->resize(kept);
}

/// Outward vertex normals of a counter-clockwise closed outline, lengthened for
/// miters (clamped) so offsets keep edge distances.
void OutlineNormals(std::span<const Vector2> p, std::vector<Vector2>& normals) {
  const size_t n = p.size();
  normals.resize(n);
  // Each edge's direction once: the edge out of a vertex is the edge into the next.
  thread_local std::vector<Vector2> edges;
  edges.resize(n);
  // Rotating an edge clockwise by 90 degrees points outward only for counter-clockwise outlines,
  // so callers must settle the order before calling.
  for (size_t i = 0; i < n; ++i) edges[i] = (p[(i + 1) % n] - p[i]).Normalized();
  for (size_t i = 0; i < n; ++i) {
    Vector2 e0 = edges[(i + n - 1) % n], e1 = edges[i];
    Vector2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
    Vector2 nv = (n0 + n1).Normalized();
    // At a hairpin the two edge normals cancel out and their sum has no direction, so the incoming
    // edge's normal is used alone.
    if (nv.SqrMagnitude() < 1e-12f) nv = n0;
    float d = Vector2::Dot(nv, n0);
    // d is the cosine of half the turn. At a square corner it is 0.707, so the normal grows to
    // 1.414 and both edges move out by exactly 1. Below d = 1/3 the clamp holds the tip at 3, so
    // very sharp corners don't shoot out spikes.
    float miter = d > 1e-3f ? std::min(1.0f / d, kMaxMiter) : kMaxMiter;
    normals[i] = nv * miter;
  }
}

// Describes one ring of EmitFringe relative to the outline, which itself counts as offset 0 and
// alpha 1.
struct FringeRing {
  float offset;  // fraction of the fringe width
  float alpha;   // fraction of the vertex alpha
};
const FringeRing kFeather[] = {{1.0f, 0.0f}};
// Close to a smoothstep falloff sampled at quarters: at 0.25 the alpha is 1 - (0.1875 - 0.03125),
// about 0.84. Half the alpha is left at half the width, which SoftShadow and SoftEllipse rely on
// for placing their edge.
const FringeRing kSoft[] = {{0.25f, 0.84f}, {0.5f, 0.5f}, {0.75f, 0.16f}, {1.0f, 0.0f}};

/// Rings of fading colour outside a counter-clockwise outline whose vertices are
/// base..base+n-1 in b.
void EmitFringe(DrawBatch& b, int base, std::span<const Vector2> p, std::span<const Color> cols, float width,
                std::span<const FringeRing> rings) {
  const int n = static_cast<int>(p.size());
  thread_local std::vector<Vector2> normals;
  OutlineNormals(p, normals);
  // The first ring is joined to the shape's own vertices, so p and cols must list the same points
  // in the same order as the batch from base on. Sharing them leaves no gap or colour step at the
  // outline.
  int inner = base;
  for (const FringeRing& ring : rings) {
    // Written in place: a ring is n vertices and 2n triangles.
    const size_t v0 = b.vertices.size(), t0 = b.indices.size();
    const int outer = static_cast<int>(v0);
    b.vertices.resize(v0 + static_cast<size_t>(n));
    b.indices.resize(t0 + static_cast<size_t>(n) * 6);
    // Pointers into the batch are taken after the resize, which may move the storage.
    DrawVertex* v = b.vertices.data() + v0;
    for (int i = 0; i < n; ++i) {
      // Only alpha fades while red, green and blue stay, so the edge doesn't shift towards another
      // colour on its way out.
      Color c = cols[static_cast<size_t>(i)];
      v[i] = {p[static_cast<size_t>(i)] + normals[static_cast<size_t>(i)] * (width * ring.offset),
              c.WithAlpha(c.a * ring.alpha), {}};
    }
    int* k = b.indices.data() + t0;
    for (int i = 0; i < n; ++i, k += 6) {
      int j = i + 1 == n ? 0 : i + 1;
      k[0] = inner + i;
      k[1] = inner + j;
      k[2] = outer + j;
      k[3] = inner + i;
      k[4] = outer + j;
      k[5] = outer + i;
    }
    // The ring just written is the inner edge of the next one. For 40 points, kSoft's four rings
    // add 160 vertices and 960 indices.
    inner = outer;
  }
}

/// Fills a closed outline given in output space with per-vertex colours (both
/// lists are reordered and thinned in place).
void EmitFill(DrawList& out, std::vector<Vector2>& p, std::vector<Color>& cols, bool convex, float fringe,
              std::span<const FringeRing> rings) {
  // Thinning comes before the count test, because an outline of three or more points may have
  // fewer left afterwards. Repeated points would also give edges without a direction in
  // OutlineNormals.
  Dedupe(p, &cols, true, 1e-6f);
  if (p.size() < 3) return;
  // A mirroring matrix or a clockwise input ends up here. Colours are reversed along with the
  // points so that each vertex keeps its own.
  if (SignedArea(p) < 0.0f) {
    std::reverse(p.begin(), p.end());
    std::reverse(cols.begin(), cols.end());
  }
  DrawBatch& b = out.Batch();
  // The batch may already hold other shapes, so the indices of this one are counted from here.
  const int base = static_cast<int>(b.vertices.size());
  for (size_t i = 0; i < p.size(); ++i) b.AddVertex(p[i], cols[i]);
  if (convex) {
    // A fan around the first vertex covers a convex outline: five points give (0,1,2), (0,2,3) and
    // (0,3,4). On a concave outline such triangles could leave the shape.
    for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) b.AddTriangle(base, base + i, base + i + 1);
  } else {
    thread_local std::vector<int> ears;
    TriangulateInto(p, ears);
    for (int idx : ears) b.indices.push_back(base + idx);
  }
  if (fringe > 0.0f) EmitFringe(b, base, p, cols, fringe, rings);
}

/// A convex shape with a radial paint. Along each ray from the paint centre the
/// colour is linear up to the gradient's rim and constant beyond it, so a fan to a
/// ring where each ray meets the rim, plus one band out to the outline where some
/// rays pass the rim, reproduces it exactly with few triangles.
void EmitRadialFill(DrawList& out, const Matrix2D& m, std::span<const Vector2> local, const Paint& paint,
                    float fringe) {
  thread_local std::vector<Vector2> loc;
  loc.assign(local.begin(), local.end());
  // The element type is spelled out because it can't be deduced from nullptr.
  Dedupe<int>(loc, nullptr, true, 1e-6f);
  if (loc.size() < 3) return;
  if (SignedArea(loc) < 0.0f) std::reverse(loc.begin(), loc.end());
  const Vector2 c = paint.point0;
  const int n = static_cast<int>(loc.size());
  // The fan needs the centre inside the shape; elsewhere per-vertex colours do.
  for (int i = 0; i < n; ++i) {
    // The centre is inside when it lies to the left of each counter-clockwise edge; a centre
    // exactly on an edge gives 0 and still passes.
    if (Vector2::Cross(loc[static_cast<size_t>((i + 1) % n)] - loc[static_cast<size_t>(i)],
                       c - loc[static_cast<size_t>(i)]) < 0.0f) {
      thread_local std::vector<Vector2> p;
      thread_local std::vector<Color> cols;
      p.resize(loc.size());
      cols.resize(loc.size());
      for (size_t k = 0; k < loc.size(); ++k) {
        p[k] = m.MultiplyPoint(loc[k]);
        cols[k] = paint.At(loc[k]);
      }
      EmitFill(out, p, cols, true, fringe, kFeather);
      return;
    }
  }
  const float rx = std::max(paint.point1.x, 1e-6f), ry = std::max(paint.point1.y, 1e-6f);
  thread_local std::vector<float> reach;  // fraction of each ray inside the gradient's rim
  reach.resize(loc.size());
  // Becomes true when at least one outline point lies beyond the rim, and decides between one fan
  // and a fan plus a band.
  bool passesRim = false;
  for (size_t i = 0; i < loc.size(); ++i) {
    Vector2 q = loc[i] - c;
    float s = std::sqrt((q.x / rx) * (q.x / rx) + (q.y / ry) * (q.y / ry));
    // s grows linearly along the ray, so scaling the ray by 1 / s lands on the rim: a corner at s
    // = 2 is pulled back halfway to the centre.
    reach[i] = s > 1.0f ? 1.0f / s : 1.0f;
    // The margin keeps an outline that coincides with the rim, such as a circle filled with a
    // gradient of its own radius, from gaining a band of slivers through rounding.
    if (s > 1.0f + 1e-3f) passesRim = true;
  }
  DrawBatch& b = out.Batch();
  const int centre = b.AddVertex(m.MultiplyPoint(c), paint.At(c));
  thread_local std::vector<Vector2> outer;
  thread_local std::vector<Color> outerCols;
  outer.resize(loc.size());
  outerCols.resize(loc.size());
  const int rim = static_cast<int>(b.vertices.size());
  for (int i = 0; i < n; ++i) {
    Vector2 q =
        passesRim ? c + (loc[static_cast<size_t>(i)] - c) * reach[static_cast<size_t>(i)] : loc[static_cast<size_t>(i)];
    b.AddVertex(m.MultiplyPoint(q), paint.At(q));
  }
  for (int i = 0; i < n; ++i) b.AddTriangle(centre, rim + i, rim + (i + 1) % n);
  int last = rim;
  if (passesRim) {
    // The outer ring gets vertices of its own, and last then marks where the outline starts in the
    // batch. With 32 points this path writes 65 vertices and 96 triangles before the fringe.
    last = static_cast<int>(b.vertices.size());
    for (int i = 0; i < n; ++i)
      b.AddVertex(m.MultiplyPoint(loc[static_cast<size_t>(i)]), paint.At(loc[static_cast<size_t>(i)]));
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      b.AddTriangle(rim + i, last + i, last + j);
      b.AddTriangle(rim + i, last + j, rim + j);
    }
  }
  for (int i = 0; i < n; ++i) {
    // Copied out of the batch because EmitFringe grows the vertex list while it still reads these
    // points.
    outer[static_cast<size_t>(i)] = b.vertices[static_cast<size_t>(last + i)].position;
    outerCols[static_cast<size_t>(i)] = b.vertices[static_cast<size_t>(last + i)].color;
  }
  // The matrix may mirror: the fringe wants a counter-clockwise outline in output space.
  if (fringe > 0.0f) {
    if (SignedArea(outer) < 0.0f) {
      // Rebuild reversed copies with their own vertices.
      std::reverse(outer.begin(), outer.end());
      std::reverse(outerCols.begin(), outerCols.end());
      int base = static_cast<int>(b.vertices.size());
      for (size_t i = 0; i < outer.size(); ++i) b.AddVertex(outer[i], outerCols[i]);
      EmitFringe(b, base, outer, outerCols, fringe, kFeather);
    } else {
      EmitFringe(b, last, outer, outerCols, fringe, kFeather);
    }
  }
}

void FillLocal(DrawList& out, const Matrix2D& m, std::span<const Vector2> local, const Paint& paint, bool convex) {
  // The fade is one output pixel wide, expressed in output units.
  const float fringe = out.pixelSize();
  // A concave shape can't be fanned around the centre, so with a radial paint it takes the path
  // below, with colours only at its vertices.
  if (paint.kind == Paint::Kind::Radial && convex) {
    EmitRadialFill(out, m, local, paint, fringe);
    return;
  }
  thread_local std::vector<Vector2> p;
  thread_local std::vector<Color> cols;
  p.resize(local.size());
  cols.resize(local.size());
  for (size_t i = 0; i < local.size(); ++i) {
    p[i] = m.MultiplyPoint(local[i]);
    // Sampled at the local point, before the matrix, so the gradient moves, turns and stretches
    // with the shape.
    cols[i] = paint.At(local[i]);
  }
  EmitFill(out, p, cols, convex, fringe, kFeather);
}

/// A closed stroke of width (output units) centred on an outline in output space.
void EmitRing(DrawList& out, std::vector<Vector2>& p, float width, Color color) {
  Dedupe<int>(p, nullptr, true, 1e-6f);
  // Two points are enough here: the outline runs there and back and still forms a band.
  if (p.size() < 2) return;
  if (SignedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
  const float f = out.pixelSize();
  // A stroke never gets thinner than half a pixel between its solid edges, so hairlines stay
  // visible: with pixel size 1 even width 0 gives a half width of 0.25.
  const float half = std::max(width * 0.5f, f * 0.25f);
  thread_local std::vector<Vector2> normals;
  OutlineNormals(p, normals);
  DrawBatch& b = out.Batch();
  const int base = static_cast<int>(b.vertices.size());
  const int n = static_cast<int>(p.size());
  const Color clear = color.WithAlpha(0.0f);
  // Written in place: four vertices and six triangles a point.
  b.vertices.resize(static_cast<size_t>(base) + static_cast<size_t>(n) * 4);
  DrawVertex* v = b.vertices.data() + base;
  for (int i = 0; i < n; ++i, v += 4) {
    Vector2 nv = normals[static_cast<size_t>(i)];
    Vector2 q = p[static_cast<size_t>(i)];
    // The cross-section goes from inside to outside. With width 4 and pixel size 1 the four
    // offsets are -3, -2, 2 and 3, the outer two clear.
    v[0] = {q - nv * (half + f), clear, {}};
    v[1] = {q - nv * half, color, {}};
    v[2] = {q + nv * half, color, {}};
    v[3] = {q + nv * (half + f), clear, {}};
  }
  const size_t t0 = b.indices.size();
  b.indices.resize(t0 + static_cast<size_t>(n) * 18);
  int* t = b.indices.data() + t0;
  for (int i = 0; i < n; ++i) {
    // The last point connects back to the first, which closes the ring.
    int a = base + i * 4, c = base + (i + 1 == n ? 0 : i + 1) * 4;
    // Three bands between neighbouring points: the inner fade, the solid body and the outer fade.
    for (int k = 0; k < 3; ++k, t += 6) {
      t[0] = a + k;
      t[1] = c + k;
      t[2] = c + k + 1;
      t[3] = a + k;
      t[4] = c + k + 1;
      t[5] = a + k + 1;
    }
  }
}

/// A disc in output space with a feathered rim (round joins and caps).
void EmitDisc(DrawList& out, Vector2 c, float radius, Color color, int segments) {
  const float f = out.pixelSize();
  // A count of 0 or less means the radius in pixels decides. No orientation test is needed, since
  // the circle is generated counter-clockwise in output space already.
  if (segments <= 0) segments = VectorArt::SegmentsFor(radius / f);
  thread_local std::vector<Vector2> p;
  EllipsePointsInto(c, {radius, radius}, 0.0f, segments, p);
  DrawBatch& b = out.Batch();
  const int centre = b.AddVertex(c, color);
  const int base = static_cast<int>(b.vertices.size());
  const int n = static_cast<int>(p.size());
  for (const Vector2& q : p) b.AddVertex(q, color);
  for (int i = 0; i < n; ++i) b.AddTriangle(centre, base + i, base + (i + 1) % n);
  thread_local std::vector<Color> cols;
  cols.assign(p.size(), color);
  EmitFringe(b, base, p, cols, f, kFeather);
}

/// The round join of two segments meeting at c (n0, n1 their left normals): a
/// feathered wedge on the outer side of the turn only, the inner side being covered
/// by the segments themselves. segments is the count of a full circle.
void EmitRoundJoin(DrawList& out, Vector2 c, Vector2 n0, Vector2 n1, float half, Color color, int segments) {
  float cross = Vector2::Cross(n0, n1), dot = Vector2::Dot(n0, n1);
  float side = cross > 0.0f ? -1.0f : 1.0f;  // turning left: the outer side is the right
  // Both normals are flipped to the outer side, and angle is the signed sweep between them. Going
  // right and then up, n0 = (0,1) and n1 = (-1,0) have cross 1, so the wedge runs from (0,-1) by
  // +90 degrees to (1,0).
  Vector2 u0 = n0 * side, u1 = n1 * side;
  float angle = std::atan2(Vector2::Cross(u0, u1), Vector2::Dot(u0, u1));
  // For opposite normals atan2 may return either sign, and the wrong one would round the back.
  // Turning n0 = (0,1) by -180 degrees passes (1,0), the way the line was heading. Polyline's caps
  // depend on this.
  if (std::fabs(cross) < 1e-6f && dot < 0.0f) angle = -Mathf::kPi;  // reversal: round the front
  if (std::fabs(angle) < 1e-4f) return;
  const float f = out.pixelSize();
  // The arc gets its share of the full circle, rounded up and at least one step: a quarter turn at
  // 32 segments takes 8.
  int k = std::clamp(Mathf::CeilToInt(std::fabs(angle) / (2.0f * Mathf::kPi) * static_cast<float>(segments)), 1, 256);
  DrawBatch& b = out.Batch();
  const int centre = b.AddVertex(c, color);
  const int arc = static_cast<int>(b.vertices.size());
  const Color clear = color.WithAlpha(0.0f);
  // Writes k + 1 pairs, solid vertex then clear one, so pair j starts at arc + 2j.
  for (int j = 0; j <= k; ++j) {
    Vector2 u = Vector2::Rotate(u0, angle * Mathf::kRad2Deg * static_cast<float>(j) / static_cast<float>(k));
    b.AddVertex(c + u * half, color);
    b.AddVertex(c + u * (half + f), clear);
  }
  for (int j = 0; j < k; ++j) {
    int a = arc + j * 2, e = arc + (j + 1) * 2;
    b.AddTriangle(centre, a, e);
    b.AddTriangle(a, a + 1, e + 1);
    b.AddTriangle(a, e + 1, e);
  }
}

}  // namespace

// ---- outlines -----------------------------------------------------------------------

int VectorArt::SegmentsFor(float radiusPixels) {
  float r = std::max(radiusPixels, 0.5f);
  // Aims to keep each chord within a quarter pixel of the true arc, until the cap of 256 is met. A
  // radius of 50 pixels gives ceil(31.4) + 4 = 36. The inner limit of 1000 keeps a huge radius
  // within int range before the conversion.
  const int n = Mathf::CeilToInt(std::min(Mathf::kPi * std::sqrt(2.0f * r), 1000.0f)) + 4;
  return std::clamp(n, 8, 256);
}

std::vector<Vector2> VectorArt::EllipsePoints(Vector2 centre, Vector2 radii, float degrees, int segments) {
  std::vector<Vector2> p;
  EllipsePointsInto(centre, radii, degrees, segments, p);
  return p;
}

std::vector<Vector2> VectorArt::RoundedRectPoints(Rect rect, float radius, int segmentsPerCorner) {
  std::vector<Vector2> p;
  RoundedRectPointsInto(rect, radius, segmentsPerCorner, p);
  return p;
}

// Checks that the corners all turn the same way, in either direction. Nearly straight corners are
// skipped, so extra points along an edge do no harm, while an outline made up of such corners
// alone counts as not convex.
bool VectorArt::IsConvex(std::span<const Vector2> p) {
  const size_t n = p.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = Vector2::Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
    if (std::fabs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0) {
      sign = s;
    } else if (s != sign) {
      return false;
    }
  }
  return sign != 0;
}

// Returns three indices into points per triangle, and nothing for fewer than three points or for
// an outline with almost no area. Either winding is accepted.
std::vector<int> VectorArt::Triangulate(std::span<const Vector2> points) {
  std::vector<int> result;
  TriangulateInto(points, result);
  return result;
}

namespace {

// Ear clipping: finds a convex corner whose triangle holds no other remaining vertex, emits that
// triangle, removes the corner and starts over until three vertices are left. A simple outline of
// n points gives n - 2 triangles.
void TriangulateInto(std::span<const Vector2> points, std::vector<int>& result) {
  result.clear();
  const int n = static_cast<int>(points.size());
  if (n < 3) return;
  float area = SignedArea(points);
  if (std::fabs(area) < 1e-12f) return;
  thread_local std::vector<int> v;
  v.resize(static_cast<size_t>(n));
  // Only the index list is put in order; points stay where they are, so the result can be used
  // directly with the caller's vertices.
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = area > 0 ? i : n - 1 - i;  // counter-clockwise order
  auto inside = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d1 = Vector2::Cross(b - a, p - a), d2 = Vector2::Cross(c - b, p - b), d3 = Vector2::Cross(a - c, p - c);
    // Points on the border count as inside, so a vertex touching a candidate's edge blocks it. The
    // signs hold only for a counter-clockwise triangle, which the reflex test has ensured by the
    // time this is called.
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
  };
  // Each scan starts again from the first vertex, meeting the corners it turned
  // down before. A corner keeps its verdict while its neighbours are the same and,
  // when a vertex lay inside it, that vertex is still there: it would be turned
  // down again, so the outcome is that of testing it anew.
  struct Verdict {
    int prev = -1, next = -1;  // the neighbours it was judged with; -1: never judged
    int blocker = -1;          // the vertex found inside it; -1: reflex or flat
  };
  thread_local std::vector<Verdict> verdicts;
  thread_local std::vector<char> alive;
  // Both lists are indexed by the original vertex number, not by the position in v, so erasing
  // from v doesn't disturb them.
  verdicts.assign(static_cast<size_t>(n), Verdict{});
  alive.assign(static_cast<size_t>(n), 1);
  int guard = n * n + 8;
  // Each pass removes exactly one vertex, by clipping or by dropping, so n - 3 passes are enough;
  // the guard is a second bound.
  while (v.size() > 3 && guard-- > 0) {
    const size_t m = v.size();
    bool clipped = false;
    for (size_t i = 0; i < m; ++i) {
      int ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
      Verdict& verdict = verdicts[static_cast<size_t>(ib)];
      if (verdict.prev == ia && verdict.next == ic &&
          (verdict.blocker < 0 || alive[static_cast<size_t>(verdict.blocker)]))
        continue;
      // Stored before the tests, so a reflex corner that leaves at the next check is already
      // recorded with no blocker.
      verdict = {ia, ic, -1};
      Vector2 a = points[static_cast<size_t>(ia)], b = points[static_cast<size_t>(ib)],
              c = points[static_cast<size_t>(ic)];
      if (Vector2::Cross(b - a, c - b) <= 1e-12f) continue;  // reflex or flat
      bool ear = true;
      for (size_t k = 0; k < m && ear; ++k) {
        int ik = v[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        if (inside(points[static_cast<size_t>(ik)], a, b, c)) {
          ear = false;
          verdict.blocker = ik;
        }
      }
      if (!ear) continue;
      result.insert(result.end(), {ia, ib, ic});
      alive[static_cast<size_t>(ib)] = 0;
      v.erase(v.begin() + static_cast<long>(i));
      clipped = true;
      // The erase has shifted the positions behind i and made m stale, so the scan can't go on
      // from here.
      break;
    }
    if (!clipped) {
      // Degenerate input (touching edges): drop a flat vertex and go on.
      alive[static_cast<size_t>(v.front())] = 0;
      v.erase(v.begin());
    }
  }
  if (v.size() == 3) result.insert(result.end(), {v[0], v[1], v[2]});
}

}  // namespace

// ---- fills and strokes ---------------------------------------------------------------

void VectorArt::FillCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, const Paint& paint) {
  FillEllipse(out, m, centre, {radius, radius}, paint);
}

void VectorArt::StrokeCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, float width, Color color) {
  StrokeEllipse(out, m, centre, {radius, radius}, width, color);
}

void VectorArt::FillEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, const Paint& paint,
                            float degrees) {
  if (radii.x <= 0.0f || radii.y <= 0.0f) return;
  // The larger radius sets the detail, so the long side of a flat ellipse stays smooth. The
  // division turns output units into pixels, as SegmentsFor expects.
  float px = std::max(radii.x, radii.y) * ScaleOf(m) / out.pixelSize();
  thread_local std::vector<Vector2> pts;
  EllipsePointsInto(centre, radii, degrees, SegmentsFor(px), pts);
  FillLocal(out, m, pts, paint, true);
}

void VectorArt::StrokeEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, float width, Color color,
                              float degrees) {
  if (radii.x <= 0.0f || radii.y <= 0.0f) return;
  float s = ScaleOf(m);
  thread_local std::vector<Vector2> pts;
  EllipsePointsInto(centre, radii, degrees, SegmentsFor(std::max(radii.x, radii.y) * s / out.pixelSize()), pts);
  // Mapping the points before stroking keeps the line equally wide all round, even when the matrix
  // stretches the outline unevenly; ScaleOf gives the single factor for the width.
  for (auto& p : pts) p = m.MultiplyPoint(p);
  EmitRing(out, pts, width * s, color);
}

void VectorArt::FillRoundedRect(DrawList& out, const Matrix2D& m, Rect rect, float radius, const Paint& paint) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  // Each corner is a quarter of a circle and gets a quarter of its segments: a 50 pixel radius
  // gives 36 / 4 = 9.
  int segs = std::max(2, SegmentsFor(r * ScaleOf(m) / out.pixelSize()) / 4);
  thread_local std::vector<Vector2> pts;
  RoundedRectPointsInto(rect, r, segs, pts);
  FillLocal(out, m, pts, paint, true);
}

void VectorArt::StrokeRoundedRect(DrawList& out, const Matrix2D& m, Rect rect, float radius, float width, Color color) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  float s = ScaleOf(m);
  float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  thread_local std::vector<Vector2> pts;
  RoundedRectPointsInto(rect, r, std::max(2, SegmentsFor(r * s / out.pixelSize()) / 4), pts);
  for (auto& p : pts) p = m.MultiplyPoint(p);
  EmitRing(out, pts, width * s, color);
}

void VectorArt::FillPolygon(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const Paint& paint) {
  if (points.size() < 3) return;
  // Testing the local points is enough, because an affine matrix keeps a convex outline convex.
  FillLocal(out, m, points, paint, IsConvex(points));
}

void VectorArt::StrokePolygon(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, float width,
                              Color color) {
  if (points.size() < 2) return;
  thread_local std::vector<Vector2> p;
  p.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) p[i] = m.MultiplyPoint(points[i]);
  EmitRing(out, p, width * ScaleOf(m), color);
}

void VectorArt::Polyline(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const StrokeStyle& style,
                         Color color, bool closed) {
  thread_local std::vector<Color> colors;
  colors.assign(points.size(), color);
  // Empty widths mean a factor of 1 at each point, so style.width applies unchanged.
  Polyline(out, m, points, style, colors, {}, closed);
}

void VectorArt::Polyline(DrawList& out, const Matrix2D& m, std::span<const Vector2> points, const StrokeStyle& style,
                         std::span<const Color> colors, std::span<const float> widths, bool closed) {
  if (points.empty()) return;
  const float s = ScaleOf(m);
  const float f = out.pixelSize();
  struct P {
    Vector2 pos;
    Color color;
    float half;
  };
  thread_local std::vector<Vector2> pos;
  thread_local std::vector<P> info;
  pos.clear();
  info.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    // Lists shorter than points repeat their last entry; empty ones stand for white and a factor
    // of 1.
    Color c = i < colors.size() ? colors[i] : (colors.empty() ? Color::White() : colors.back());
    // Style width, matrix scale and point factor multiply: 2 * 3 * 0.5 gives 3 output units, so a
    // half width of 1.5.
    float w = style.width * s * (i < widths.size() ? widths[i] : (widths.empty() ? 1.0f : widths.back()));
    pos.push_back(m.MultiplyPoint(points[i]));
    info.push_back({pos.back(), c, std::max(w * 0.5f, f * 0.25f)});
  }
  // Points closer than a twentieth of a pixel would give segments without a reliable direction.
  // From here on n counts the thinned points, and info holds all that is needed.
  Dedupe(pos, &info, closed, f * 0.05f);
  const size_t n = info.size();
  auto segmentsFor = [&](float half) {
    // roundSegments counts a half circle while EmitDisc and EmitRoundJoin expect a full one, so 4
    // becomes 8 and a round cap gets 4 steps.
    return style.roundSegments > 0 ? style.roundSegments * 2 : SegmentsFor(half / f);
  };
  // A single point has no direction, so only a round cap can show it, as a dot; other caps draw
  // nothing.
  if (n == 1) {
    if (style.cap == LineCap::Round) EmitDisc(out, info[0].pos, info[0].half, info[0].color, segmentsFor(info[0].half));
    return;
  }
  const size_t segCount = closed ? n : n - 1;
  thread_local std::vector<Vector2> normals;
  normals.resize(segCount);
  for (size_t i = 0; i < segCount; ++i) {
    Vector2 d = (info[(i + 1) % n].pos - info[i].pos).Normalized();
    normals[i] = {-d.y, d.x};
  }
  // Where the line bends gently both segments meet at one mitred edge, so the
  // strip is continuous and a translucent line blends once; sharper corners get a
  // join of their style on the outer side, round caps a half disc at each end.
  constexpr float kSmoothCos = 0.94f;  // about 20 degrees of turn
  thread_local std::vector<Vector2> offsets;  // per point: the normal scaled for its edge
  thread_local std::vector<char> smooth;
  offsets.assign(n, Vector2{});
  smooth.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    bool endPoint = !closed && (i == 0 || i == n - 1);
    // An open line's ends have one neighbour only. They stay marked as not smooth, so the strip
    // ends there at right angles.
    if (endPoint) continue;
    Vector2 n0 = normals[(i + segCount - 1) % segCount], n1 = normals[i % segCount];
    float d = Vector2::Dot(n0, n1);
    if (d >= kSmoothCos) {
      Vector2 bis = (n0 + n1).Normalized();
      // Lengthens the bisector so that both edges keep their distance from the centre line. At a
      // turn of 20 degrees the factor is 1 / cos(10), about 1.015.
      offsets[i] = bis / std::max(Vector2::Dot(bis, n0), 1e-3f);
      smooth[i] = true;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const P& p = info[i];
    bool endPoint = !closed && (i == 0 || i == n - 1);
    if (endPoint) {
      if (style.cap == LineCap::Round) {
        // The normals are ordered so that EmitRoundJoin's reversal case sweeps away from the line:
        // backwards at the start, forwards at the end.
        Vector2 nv = i == 0 ? -normals[0] : normals[segCount - 1];
        EmitRoundJoin(out, p.pos, nv, -nv, p.half, p.color, segmentsFor(p.half));
      }
      continue;
    }
    if (smooth[i]) continue;
    Vector2 n0 = normals[(i + segCount - 1) % segCount], n1 = normals[i % segCount];
    if (style.join == LineJoin::Round) {
      EmitRoundJoin(out, p.pos, n0, n1, p.half, p.color, segmentsFor(p.half));
      continue;
    }
    float turn = Vector2::Cross(n0, n1);  // > 0: turning left, the outer side is the right (-normal)
    float side = turn > 0 ? -1.0f : 1.0f;
    DrawBatch& b = out.Batch();
    int c = b.AddVertex(p.pos, p.color);
    int a = b.AddVertex(p.pos + n0 * (p.half * side), p.color);
    int e = b.AddVertex(p.pos + n1 * (p.half * side), p.color);
    if (style.join == LineJoin::Miter) {
      Vector2 bis = (n0 + n1).Normalized();
      float d = Vector2::Dot(bis, n0);
      // The tip lies half / d from the point, 1.41 half widths at a right angle. Past kMaxMiter
      // the code drops through to the bevel triangle below.
      if (d > 1.0f / kMaxMiter) {
        int mi = b.AddVertex(p.pos + bis * (p.half * side / d), p.color);
        b.AddTriangle(c, a, mi);
        b.AddTriangle(c, mi, e);
        continue;
      }
    }
    b.AddTriangle(c, a, e);
  }
  // The start offsets are read only now, since the caps and joins above have added vertices and
  // indices of their own.
  DrawBatch& b = out.Batch();
  // Written in place: ten vertices and eight triangles a segment.
  size_t vAt = b.vertices.size(), tAt = b.indices.size();
  b.vertices.resize(vAt + segCount * 10);
  b.indices.resize(tAt + segCount * 24);
  for (size_t i = 0; i < segCount; ++i) {
    const size_t j = (i + 1) % n;
    const P& p0 = info[i];
    const P& p1 = info[j];
    Vector2 nv = normals[i];
    Vector2 a = p0.pos, e = p1.pos;
    Vector2 dir{nv.y, -nv.x};
    // Square caps push both ends out by half the line width; dir is the segment's direction,
    // recovered from its left normal.
    if (!closed && style.cap == LineCap::Square) {
      if (i == 0) a -= dir * p0.half;
      if (i == segCount - 1) e += dir * p1.half;
    }
    // At a smooth point the neighbouring segments use the same offset and so meet on identical
    // edge positions; elsewhere the segment keeps its own normal and ends square.
    Vector2 na = smooth[i] ? offsets[i] : nv, ne = smooth[j] ? offsets[j] : nv;
    const int base = static_cast<int>(vAt);
    DrawVertex* v = b.vertices.data() + vAt;
    for (const auto& [q, c, h, o] : {std::tuple{a, p0.color, p0.half, na}, std::tuple{e, p1.color, p1.half, ne}}) {
      // The centre vertex splits the end edge where a cap or join fan meets it, so
      // no T-junction leaves a pixel uncovered.
      v[0] = {q + o * (h + f), c.WithAlpha(0.0f), {}};
      v[1] = {q + o * h, c, {}};
      v[2] = {q, c, {}};
      v[3] = {q - o * h, c, {}};
      v[4] = {q - o * (h + f), c.WithAlpha(0.0f), {}};
      v += 5;
    }
    int* t = b.indices.data() + tAt;
    // Vertices 0 to 4 cross the start and 5 to 9 the end, which leaves four bands: fade, two solid
    // halves, fade.
    for (int k = 0; k < 4; ++k, t += 6) {
      t[0] = base + k;
      t[1] = base + 5 + k;
      t[2] = base + 6 + k;
      t[3] = base + k;
      t[4] = base + 6 + k;
      t[5] = base + k + 1;
    }
    vAt += 10;
    tAt += 24;
  }
}

void VectorArt::SoftShadow(DrawList& out, const Matrix2D& m, Rect rect, float radius, float blur, Color color) {
  float half = blur * 0.5f;
  // Inset by half the blur, so that the fade lies evenly across the given edge: 100 by 40 with
  // blur 10 is solid over 90 by 30 and clear at 110 by 50. The floor keeps a rectangle smaller
  // than its blur from turning inside out.
  Rect inner{rect.x + half, rect.y + half, std::max(rect.width - blur, 1e-4f), std::max(rect.height - blur, 1e-4f)};
  float r = std::clamp(radius - half, 0.0f, std::min(inner.width, inner.height) * 0.5f);
  float s = ScaleOf(m);
  thread_local std::vector<Vector2> p;
  thread_local std::vector<Color> cols;
  // The segment count is based on the outermost ring, whose corners are the largest.
  RoundedRectPointsInto(inner, r, std::max(2, SegmentsFor((r + blur) * s / out.pixelSize()) / 4), p);
  for (Vector2& q : p) q = m.MultiplyPoint(q);
  cols.assign(p.size(), color);
  // A blur of 0 makes the fringe width 0, and EmitFill then leaves a hard edge.
  EmitFill(out, p, cols, true, blur * s, kSoft);
}

void VectorArt::SoftCircle(DrawList& out, const Matrix2D& m, Vector2 centre, float radius, float blur, Color color) {
  SoftEllipse(out, m, centre, {radius, radius}, blur, color);
}

void VectorArt::SoftEllipse(DrawList& out, const Matrix2D& m, Vector2 centre, Vector2 radii, float blur, Color color) {
  float half = blur * 0.5f;
  // The same inset as in SoftShadow: a radius of 20 with blur 8 is solid up to 16, half faded at
  // 20 and clear at 24.
  Vector2 inner{std::max(radii.x - half, 1e-4f), std::max(radii.y - half, 1e-4f)};
  float s = ScaleOf(m);
  thread_local std::vector<Vector2> p;
  thread_local std::vector<Color> cols;
  EllipsePointsInto(centre, inner, 0.0f, SegmentsFor((std::max(radii.x, radii.y) + half) * s / out.pixelSize()), p);
  for (Vector2& q : p) q = m.MultiplyPoint(q);
  cols.assign(p.size(), color);
  EmitFill(out, p, cols, true, blur * s, kSoft);
}

}  // namespace engine
