/*
 * Turns a closed outline of corners and Bézier curves into a mask picture with a hole, and into an
 * edge collider that follows the same outline. For the mask, the outline is sampled into world
 * points, scaled to pixels, filled row by row and softened at the rim. For the collider it is
 * sampled again, clamped to the sprite's world bounds, framed by the bounds' corners and stripped
 * of near-equal points. Without a sprite or at least three outline points the mask stays fully
 * white and no new edge is built. The mask must be generated before it is applied, because the
 * material receives the texture held at that moment.
 */
#include "game/tool/shape_mask_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/material.h"
#include "engine/render/shader_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;

void ShapeMaskGenerator::RegisterShader() {
  engine::ShaderLibrary::Register(kShader, [](const engine::Material& m) -> std::shared_ptr<engine::Texture2D> {
    std::shared_ptr<engine::Texture2D> main = m.GetTexture("_MainTex");
    std::shared_ptr<engine::Texture2D> mask = m.GetTexture("_MaskTex");
    if (!main && !mask) return nullptr;
    // The output takes the main picture's size, or the mask's when there is no main picture, whose
    // pixels then count as white.
    const int w = main ? main->width() : mask->width(), h = main ? main->height() : mask->height();
    auto out = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color c = main ? main->GetPixel(x, y) : Color::White();
        // Multiplying before dividing keeps the integer scaling exact: x = 100 in a 256-wide
        // picture reads mask column 100 * 512 / 256 = 200, while 100 / 256 first would give 0.
        if (mask) c.a *= mask->GetPixel(x * mask->width() / w, y * mask->height() / h).a;
        out->SetPixel(x, y, {c.r * m.color.r, c.g * m.color.g, c.b * m.color.b, c.a * m.color.a});
      }
    return out;
  });
}

// A successful GenerateMaskTexture has already built the collider. The last call then replaces
// that edge instead of adding a second one, and after an early return it still clears old polygon
// colliders.
void ShapeMaskGenerator::Start() {
  GenerateMaskTexture();
  ApplyMaskToMaterial();
  GenerateCollider();
}

// Walks the outline as a loop, the last corner leading back to the first. A Bézier corner adds its
// curve up to and including the next corner, so that corner appears twice in the result. With
// segments at 0 or below, the corner is treated as straight.
std::vector<Vector2> ShapeMaskGenerator::Sample(const std::vector<ShapePoint>& shape, int segments) {
  std::vector<Vector2> out;
  const size_t n = shape.size();
  if (n <= 1) return out;
  for (size_t i = 0; i < n; ++i) {
    const ShapePoint& p = shape[i];
    const Vector2 q = shape[(i + 1) % n].position;
    out.push_back(p.position);
    if (p.pointType != PointType::Bezier) continue;
    for (int s = 1; s <= segments; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(segments), u = 1.0f - t;
      // Quadratic Bézier weights, which sum to 1: at t = 0.5 the point is 0.25 p + 0.5 control +
      // 0.25 q.
      out.push_back(p.position * (u * u) + p.controlPoint * (2.0f * t * u) + q * (t * t));
    }
  }
  return out;
}

std::vector<Vector2> ShapeMaskGenerator::GenerateDiscretePoints() const {
  return Sample(customShapePoints, bezierSegments);
}

// Clamping matters because a control point can pull the curve outside the sprite, and the collider
// chain must stay between the two sides that GenerateCollider adds.
std::vector<Vector2> ShapeMaskGenerator::GenerateDiscretePointsCollider(const Rect& bounds) const {
  std::vector<Vector2> points = Sample(customShapePoints, bezierSegments);
  for (Vector2& p : points) {
    p.x = std::clamp(p.x, bounds.x, bounds.x + bounds.width);
    p.y = std::clamp(p.y, bounds.y, bounds.y + bounds.height);
  }
  return points;
}

bool ShapeMaskGenerator::SpriteBounds(Rect& out) const {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer || !renderer->sprite()) {
    engine::Log::Error("找不到SpriteRenderer组件！");
    return false;
  }
  const Rect local = renderer->sprite()->Bounds();
  const engine::Matrix2D m = transform().localToWorldMatrix();
  // All four corners are transformed, since under rotation any of them can become the leftmost or
  // the highest. The infinite start values let the first corner set both limits.
  Vector2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
  for (Vector2 corner :
       {local.Min(), local.Max(), Vector2{local.x, local.y + local.height}, Vector2{local.x + local.width, local.y}}) {
    const Vector2 w = m.MultiplyPoint(corner);
    mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
    mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
  }
  out = Rect::MinMax(mn, mx);
  return true;
}

void ShapeMaskGenerator::GenerateMaskTexture() {
  maskColor.a = 0.0f;
  const int w = std::max(1, textureWidth), h = std::max(1, textureHeight);
  maskTexture = std::make_shared<engine::Texture2D>(w, h);
  // White has alpha 1, so an early return below leaves a mask that cuts nothing.
  maskTexture->Fill(Color::White());
  if (customShapePoints.size() <= 2) return;
  Rect bounds;
  if (!SpriteBounds(bounds)) return;
  const std::vector<Color> pixels = GenerateMaskPixels(bounds.Center(), bounds.Size() * 0.5f);
  // The pixel rows run up from the bottom; the texture's rows run down from the top.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) maskTexture->SetPixel(x, h - 1 - y, pixels[static_cast<size_t>(x + y * w)]);
  GenerateCollider();
}

// Maps the outline from world bounds to pixel coordinates, then fills and feathers it. The
// interior is painted with maskColor, whose alpha is forced to 0 here as well because this method
// can be called without GenerateMaskTexture.
std::vector<Color> ShapeMaskGenerator::GenerateMaskPixels(Vector2 c, Vector2 e) {
  maskColor.a = 0.0f;
  const int w = std::max(1, textureWidth), h = std::max(1, textureHeight);
  std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), Color::White());
  if (customShapePoints.size() <= 2) return pixels;
  std::vector<Vector2> points = GenerateDiscretePoints();
  const Vector2 min = c - e;
  for (Vector2& p : points) {
    // Bounds of zero size map everything to the first pixel rather than dividing by 0.
    const float fx = e.x > 0.0f ? (p.x - min.x) / (2.0f * e.x) : 0.0f;
    const float fy = e.y > 0.0f ? (p.y - min.y) / (2.0f * e.y) : 0.0f;
    // With w = 512 and bounds from -2 to 2, x = 0 lands on 256, and x = 2 gives 512, which is
    // clamped to the last column, 511.
    p = {std::clamp(fx * static_cast<float>(w), 0.0f, static_cast<float>(w - 1)),
         std::clamp(fy * static_cast<float>(h), 0.0f, static_cast<float>(h - 1))};
  }
  FillPolygon(points, pixels);
  if (maskFeather > 0.0f) FeatherEdges(pixels);
  return pixels;
}

// Scanline fill by the even-odd rule: each row collects its crossings with the closed outline,
// sorts them and paints between pairs. For the triangle (0,0), (4,0), (2,4), row 2 crosses at 3
// and 1, so pixels 1 to 3 are painted.
void ShapeMaskGenerator::FillPolygon(const std::vector<Vector2>& points, std::vector<Color>& pixels) const {
  if (points.size() < 2) return;
  const int w = std::max(1, textureWidth);
  float minY = points[0].y, maxY = points[0].y;
  for (Vector2 p : points) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  const size_t n = points.size();
  std::vector<float> xs;
  for (int y = static_cast<int>(minY); static_cast<float>(y) <= maxY; ++y) {
    const float fy = static_cast<float>(y);
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const Vector2 a = points[i], b = points[(i + 1) % n];
      // One end of an edge counts and the other does not, so a corner shared by two edges is not
      // counted twice on the way through. Horizontal edges never match, which also keeps the
      // division below away from zero.
      if ((fy >= a.y && fy < b.y) || (fy < a.y && fy >= b.y))
        xs.push_back(a.x + (fy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int x0 = std::clamp(static_cast<int>(xs[k]), 0, w - 1),
                x1 = std::clamp(static_cast<int>(xs[k + 1]), 0, w - 1);
      for (int x = x0; x <= x1; ++x) {
        const long long index = static_cast<long long>(x) + static_cast<long long>(y) * w;
        // Columns are clamped above but rows are not, so this check drops rows outside the picture
        // when a caller passes points beyond it.
        if (index >= 0 && index < static_cast<long long>(pixels.size())) pixels[static_cast<size_t>(index)] = maskColor;
      }
    }
  }
}

// Softens only opaque pixels that touch the hole, diagonals included. Their new alpha is the
// distance to the nearest hole pixel divided by maskFeather, so the caller must ensure that
// maskFeather is above 0.
void ShapeMaskGenerator::FeatherEdges(std::vector<Color>& pixels) const {
  // Reading from a copy keeps pixels already softened in this pass from affecting their
  // neighbours.
  const std::vector<Color> copy = pixels;
  const int w = std::max(1, textureWidth), h = std::max(1, textureHeight), f = static_cast<int>(maskFeather);
  auto alpha = [&](int x, int y) { return copy[static_cast<size_t>(x + y * w)].a; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y) <= 0.99f) continue;
      bool rim = false;
      for (int dy = -1; dy <= 1 && !rim; ++dy)
        for (int dx = -1; dx <= 1 && !rim; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && alpha(nx, ny) < 0.01f) rim = true;
        }
      if (!rim) continue;
      // The search starts at the full feather width, so a pixel with no hole pixel in range keeps
      // alpha 1. That is the case for a feather below 1, where f is 0.
      float d = maskFeather;
      for (int dy = -f; dy <= f; ++dy)
        for (int dx = -f; dx <= f; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || alpha(nx, ny) >= 0.01f) continue;
          d = std::min(d, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        }
      // With a feather of 5, a pixel directly beside the hole gets 1 / 5 = 0.2 and one touching it
      // only diagonally about 1.41 / 5 = 0.28.
      pixels[static_cast<size_t>(x + y * w)].a = std::clamp(d / maskFeather, 0.0f, 1.0f);
    }
}

void ShapeMaskGenerator::ApplyMaskToMaterial() {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer) {
    engine::Log::Error("找不到Renderer组件！");
    return;
  }
  auto material = std::make_shared<engine::Material>(kShader);
  material->SetTexture("_MainTex", sourceTexture);
  material->SetTexture("_MaskTex", maskTexture);
  renderer->SetMaterial(std::move(material));
}

// Leaves the edge collider alone; GenerateEageCollider replaces that one itself. The rigid body
// goes only when useCompositeCollider is set.
void ShapeMaskGenerator::ClearExistingColliders() {
  engine::Scene& scene = gameObject().scene();
  for (engine::PolygonCollider2D* polygon : gameObject().GetComponents<engine::PolygonCollider2D>())
    scene.DestroyImmediate(polygon);
  // The engine has no composite collider: the polygons are all there is to merge.
  if (useCompositeCollider)
    if (auto* body = GetComponent<engine::RigidBody2D>()) scene.DestroyImmediate(body);
}

// Clearing comes before the checks, so old polygon colliders disappear even when generation is
// switched off or the outline is too short.
void ShapeMaskGenerator::GenerateCollider() {
  ClearExistingColliders();
  if (!generateCollider || customShapePoints.size() <= 2) return;
  Rect b;
  if (!SpriteBounds(b)) return;
  std::vector<Vector2> points = GenerateDiscretePointsCollider(b);
  // The order makes one continuous chain: bottom-left, top-left, the outline from its first
  // corner, top-right, bottom-right.
  points.insert(points.begin(), {{b.x, b.y}, {b.x, b.y + b.height}});
  points.push_back({b.x + b.width, b.y + b.height});
  points.push_back({b.x + b.width, b.y});
  engine::Log::Info("discretePoints！{}", points.size());
  if (points.size() > 2) GenerateEageCollider(points);
}

void ShapeMaskGenerator::GenerateEageCollider(const std::vector<Vector2>& points) {
  // Each generation replaces the edge this component made before, so a regenerated
  // outline does not leave the old chain standing beside the new one.
  if (auto* old = _edge.Get()) gameObject().scene().DestroyImmediate(old);
  auto* edge = gameObject().AddComponent<engine::EdgeCollider2D>();
  // The radius of 0.5 lets the hull step consider only edges up to 1 unit long for extra points.
  edge->SetPoints(GenerateConcaveHull(points, 0.5f));
  _edge = edge;
}

std::vector<Vector2> ShapeMaskGenerator::GenerateConcaveHull(const std::vector<Vector2>& discretePoints,
                                                             float radius) const {
  if (discretePoints.size() < 3) {
    engine::Log::Warning("凹包算法需要至少3个点");
    return {};
  }
  std::vector<Vector2> d = RemoveDuplicatePoints(discretePoints, 0.001f);
  engine::Log::Info("原始点数：{}，去重后：{}", discretePoints.size(), d.size());
  // The hull starts as all the kept points in path order, so the candidates left to insert are
  // those that deduplication dropped and that equal no kept point.
  std::vector<Vector2> result = BallPivotingAlgorithm(d, discretePoints, radius);
  engine::Log::Info("凹包点数：{}", result.size());
  return result;
}

// The first of a group of close points survives and the order is preserved, which matters because
// the result is read as a path.
std::vector<Vector2> ShapeMaskGenerator::RemoveDuplicatePoints(const std::vector<Vector2>& points, float tolerance) {
  std::vector<Vector2> kept;
  for (Vector2 p : points) {
    bool near = false;
    for (Vector2 k : kept)
      if (Vector2::Distance(p, k) <= tolerance) {
        near = true;
        break;
      }
    if (!near) kept.push_back(p);
  }
  return kept;
}

// Grows a closed loop by inserting candidates into its edges. Each pass adds at most one point and
// then starts again at the first edge, since the insertion changes the edges. It ends when no
// candidate is left, when a pass inserts nothing, or after 1000 passes.
std::vector<Vector2> ShapeMaskGenerator::BallPivotingAlgorithm(const std::vector<Vector2>& convexHull,
                                                               const std::vector<Vector2>& allPoints,
                                                               float ballRadius) {
  std::vector<Vector2> hull = convexHull;
  std::vector<Vector2> candidates;
  for (Vector2 p : allPoints) {
    if (std::find(hull.begin(), hull.end(), p) != hull.end()) continue;
    if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(p);
  }
  if (candidates.empty() || hull.empty()) return hull;
  bool inserted = true;
  for (int pass = 0; pass < 1000 && !candidates.empty() && inserted; ++pass) {
    inserted = false;
    for (size_t k = 0; k < hull.size() && !inserted; ++k) {
      const Vector2 a = hull[k], b = hull[(k + 1) % hull.size()];
      std::vector<Vector2> found = FindPossibleCandidates(a, b, candidates, ballRadius);
      if (found.empty()) continue;
      const Vector2 best = SelectBestCandidate(a, b, found);
      // A rejected point stays a candidate and may still fit another edge; the next best point for
      // this edge is not tried in this pass.
      if (WillCauseSelfIntersection(hull, static_cast<int>(k), best)) continue;
      // For the closing edge the index wraps to 0: in a loop of 4, edge 3 inserts before the first
      // point, which lies between last and first.
      hull.insert(hull.begin() + static_cast<long>((k + 1) % hull.size()), best);
      candidates.erase(std::find(candidates.begin(), candidates.end(), best));
      inserted = true;
    }
  }
  return hull;
}

std::vector<Vector2> ShapeMaskGenerator::FindPossibleCandidates(Vector2 a, Vector2 b,
                                                                const std::vector<Vector2>& candidatePoints,
                                                                float ballRadius) {
  std::vector<Vector2> out;
  const float length = Vector2::Distance(a, b);
  // A ball narrower than the edge cannot touch both ends. Returning here also keeps the square
  // root below from taking a negative number.
  if (ballRadius < length * 0.5f) return out;
  const Vector2 mid = (a + b) * 0.5f;
  // Distance from the edge's middle to the ball's centre: radius 0.5 and length 0.6 give sqrt(0.25
  // - 0.09) = 0.4.
  const float h = std::sqrt(ballRadius * ballRadius - length * length * 0.25f);
  auto angle = [](Vector2 u, Vector2 v) {
    const float lu = u.Magnitude(), lv = v.Magnitude();
    if (lu <= 0.0f || lv <= 0.0f) return 0.0f;
    return std::acos(std::clamp(Vector2::Dot(u, v) / (lu * lv), -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
  };
  for (Vector2 p : candidatePoints) {
    if (PointToLineDistance(p, a, b) > h || Vector2::Distance(p, mid) > ballRadius) continue;
    const float atA = angle(b - a, p - a), atB = angle(a - b, p - b);
    // Drops points nearly in line with the edge. A point equal to a or b has a zero-length side,
    // gets angle 0 and is dropped too.
    if (atA > 10.0f && atA < 170.0f && atB > 10.0f && atB < 170.0f) out.push_back(p);
  }
  return out;
}

// The candidate nearest the edge's middle wins, and the earlier one on a tie. The list must not be
// empty.
Vector2 ShapeMaskGenerator::SelectBestCandidate(Vector2 a, Vector2 b, const std::vector<Vector2>& candidates) {
  const Vector2 mid = (a + b) * 0.5f;
  Vector2 best = candidates.front();
  float bestDistance = Vector2::Distance(best, mid);
  for (Vector2 p : candidates)
    if (float d = Vector2::Distance(p, mid); d < bestDistance) best = p, bestDistance = d;
  return best;
}

bool ShapeMaskGenerator::WillCauseSelfIntersection(const std::vector<Vector2>& hull, int edgeIndex, Vector2 newPoint) {
  const int n = static_cast<int>(hull.size());
  const int next = (edgeIndex + 1) % n;
  for (int i = 0; i < n; ++i) {
    // Skips the edge being replaced and the one after it, which starts at the shared corner.
    if (i == edgeIndex || i == next) continue;
    const Vector2 c = hull[static_cast<size_t>(i)], d = hull[static_cast<size_t>((i + 1) % n)];
    if (DoLinesIntersect(hull[static_cast<size_t>(edgeIndex)], newPoint, c, d) ||
        DoLinesIntersect(newPoint, hull[static_cast<size_t>(next)], c, d))
      return true;
  }
  return false;
}

// The boxes are compared first as a cheap rejection. After that, each segment's ends must lie
// strictly on opposite sides of the other, so touching ends and collinear overlaps do not count;
// hull edges that share a corner rely on this.
bool ShapeMaskGenerator::DoLinesIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  auto cross = [](Vector2 o, Vector2 p, Vector2 q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const float c1 = cross(a, b, c), c2 = cross(a, b, d), c3 = cross(c, d, a), c4 = cross(c, d, b);
  return c1 * c2 < 0.0f && c3 * c4 < 0.0f;
}

float ShapeMaskGenerator::PointToLineDistance(Vector2 point, Vector2 lineStart, Vector2 lineEnd) {
  const Vector2 ab = lineEnd - lineStart;
  const float len2 = Vector2::Dot(ab, ab);
  // Clamping measures to the segment, not the endless line: from (6,0) to the segment (0,0)-(4,0),
  // t = 1.5 becomes 1 and the distance is 2. A zero-length segment measures to its start.
  const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(point - lineStart, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vector2::Distance(point, lineStart + ab * t);
}

// Takes the hull in world coordinates and converts it to the target's local space. A hull under
// three points returns null before the target's existing polygon is touched.
engine::PolygonCollider2D* ShapeMaskGenerator::CreateColliderFromHull(engine::GameObject& target,
                                                                      const std::vector<Vector2>& hull) const {
  if (hull.size() < 3) return nullptr;
  if (auto* old = target.GetComponent<engine::PolygonCollider2D>()) target.scene().DestroyImmediate(old);
  const engine::Matrix2D toLocal = target.transform().worldToLocalMatrix();
  std::vector<Vector2> local;
  for (Vector2 p : hull) local.push_back(toLocal.MultiplyPoint(p));
  auto* polygon = target.AddComponent<engine::PolygonCollider2D>();
  polygon->SetPoints(std::move(local));
  return polygon;
}

void ShapeMaskGenerator::VisualizeHull(const std::vector<Vector2>& hull) const {
  // The engine has no timed debug lines: the closed hull goes to the log instead.
  for (size_t i = 0; i < hull.size(); ++i) {
    const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
    engine::Log::Info("hull edge ({}, {}) - ({}, {})", a.x, a.y, b.x, b.y);
  }
}
