/*
 * Turns a styled rectangle into a triangle mesh and emits it, rebuilding only when an input has
 * changed. Draw skips widgets outside the clip, compares the current inputs with those of the last
 * build, and calls BuildMesh on a difference. BuildMesh gets its contours from ShapeOutline at
 * several inflations and stacks them back to front as fans and rings: shadow, depth edge, face.
 * FillRegions then supplies the half-planes that cut the finished stack to the filled part. The
 * cached mesh, its inputs and the screen copy are mutable members, so the const Draw can update
 * them.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Segments per quarter circle, between 3 and 24: a 10 pixel radius gives ceil(3.5) + 2 = 6. The
// inner min bounds the value before it becomes an int.
int CornerSegments(float radiusPixels) {
  return std::clamp(Mathf::CeilToInt(std::min(radiusPixels * 0.35f, 100.0f)) + 2, 3, 24);
}

// Average of the vertices, not the centre of the area. An empty outline gives the zero vector
// instead of dividing by zero.
Vector2 Centroid(const std::vector<Vector2>& poly) {
  Vector2 c{};
  for (Vector2 p : poly) c += p;
  return poly.empty() ? c : c / static_cast<float>(poly.size());
}

// Fan from the centre: fine for convex and star-shaped outlines.
void AddFan(UIMesh& mesh, const std::vector<Vector2>& poly, Vector2 center, Color centerColor,
            const std::vector<Color>& colors) {
  const int n = static_cast<int>(poly.size());
  // Fewer than three points enclose nothing, so not even the centre vertex is added. Otherwise
  // colors needs an entry for every point, as it is indexed alongside poly.
  if (n < 3) return;
  int c = mesh.AddVertex(center, centerColor);
  int first = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) mesh.AddVertex(poly[i], colors[i]);
  // The modulo joins the last point back to the first and closes the fan.
  for (int i = 0; i < n; ++i) mesh.AddTriangle(c, first + i, first + (i + 1) % n);
}

// A band between two outlines with matching vertices.
void AddRing(UIMesh& mesh, const std::vector<Vector2>& outer, Color outerColor, const std::vector<Vector2>& inner,
             Color innerColor) {
  const int n = static_cast<int>(outer.size());
  // Vertex i of one outline is joined to vertex i of the other, so outlines of different lengths
  // add nothing.
  if (n < 3 || inner.size() != outer.size()) return;
  int o0 = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) mesh.AddVertex(outer[i], outerColor);
  int i0 = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) mesh.AddVertex(inner[i], innerColor);
  // Each step splits the quad between neighbours i and j into two triangles that share the
  // diagonal from outer i to inner j.
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    mesh.AddTriangle(o0 + i, o0 + j, i0 + j);
    mesh.AddTriangle(o0 + i, i0 + j, i0 + i);
  }
}

void Translate(std::vector<Vector2>& poly, Vector2 d) {
  for (auto& p : poly) p += d;
}

Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighter(Color c, float k) {
  return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

}  // namespace

// FillRegions and BuildMesh test for exactly empty and full, which the clamp makes reachable ends.
// No rebuild is requested here; Draw notices the changed value.
void UIImage::SetFillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

std::vector<Vector2> UIImage::ShapeOutline(const Rect& r0, float inflate, float pixelsPerUnit) const {
  Rect r{r0.x - inflate, r0.y - inflate, r0.width + 2.0f * inflate, r0.height + 2.0f * inflate};
  // A shrink by more than half the size stops at zero instead of giving a negative width or
  // height.
  r.width = std::max(0.0f, r.width);
  r.height = std::max(0.0f, r.height);
  std::vector<Vector2> out;
  const float ppu = std::max(pixelsPerUnit, 1e-3f);
  switch (style.shape) {
    case Shape::Rectangle:
      out = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
      break;
    case Shape::RoundedRect: {
      const float maxRadius = std::min(r0.width, r0.height) * 0.5f;
      const float base = std::clamp(style.cornerRadius, 0.0f, maxRadius);
      // The radius changes with the inflation, so the arcs stay concentric: a radius of 10 grown
      // by 2 becomes 12 around the same centre. Shrinking past the radius leaves sharp corners.
      const float radius = std::clamp(base + inflate, 0.0f, std::min(r.width, r.height) * 0.5f);
      const int seg = CornerSegments((base + std::fabs(inflate)) * ppu);
      const Vector2 centers[4] = {{r.x + r.width - radius, r.y + radius},
                                  {r.x + r.width - radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + radius}};
      // Corners run bottom right, top right, top left, bottom left, each arc starting where the
      // previous side ends, which keeps the outline counter-clockwise.
      const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= seg; ++i) {
          float a = (startAngles[k] + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * Mathf::kDeg2Rad;
          out.push_back({centers[k].x + std::cos(a) * radius, centers[k].y + std::sin(a) * radius});
        }
      }
      break;
    }
    case Shape::Ellipse: {
      const float rx0 = r0.width * 0.5f, ry0 = r0.height * 0.5f;
      // Counted from the rectangle before inflation, so all outlines of one ellipse pair up. A
      // larger half-axis of 100 pixels gives sqrt(100) * 4 = 40 segments.
      const int seg = std::clamp(Mathf::FloorToInt(std::sqrt(std::max(rx0, ry0) * ppu) * 4.0f), 16, 96);
      const Vector2 c = r.Center();
      for (int i = 0; i < seg; ++i) {
        float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(seg);
        out.push_back({c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f});
      }
      break;
    }
    case Shape::Polygon: {
      // Points are placed in the original rectangle, as the inflation is applied to the vertices
      // below.
      for (Vector2 f : style.points) out.push_back({r0.x + f.x * r0.width, r0.y + f.y * r0.height});
      if (inflate != 0.0f && out.size() >= 3) {
        // Push each vertex out along the bisector of its two edge normals (mitred,
        // limited so sharp star tips do not shoot out).
        std::vector<Vector2> moved(out.size());
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
          Vector2 prev = out[(i + n - 1) % n], cur = out[i], next = out[(i + 1) % n];
          Vector2 e0 = (cur - prev).Normalized(), e1 = (next - cur).Normalized();
          // Turning an edge direction clockwise gives the outward normal only for
          // counter-clockwise points; clockwise ones would shrink when inflated.
          Vector2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
          Vector2 bis = (n0 + n1).Normalized();
          // Dividing by this cosine moves both edges by the full inflation: at a square corner it
          // is 0.707, so the vertex moves 1.41 times as far. The floor of 0.35 limits that to
          // about 2.86 times.
          float cosHalf = std::max(0.35f, Vector2::Dot(bis, n0));
          moved[i] = cur + bis * (inflate / cosHalf);
        }
        out = std::move(moved);
      }
      break;
    }
  }
  return out;
}

std::vector<ConvexRegion> UIImage::FillRegions(const Rect& r) const {
  // An empty list means no clipping, so a full image takes the same path as a simple one.
  if (type != Type::Filled || fillAmount_ >= 1.0f) return {};
  const float f = fillAmount_;
  if (f <= 0.0f) return {{{{1.0f, 0.0f}, 1e30f}}};  // nothing passes
  if (fillMethod == FillMethod::Horizontal) {
    // Each entry is a normal and an offset, keeping points whose dot product with the normal is at
    // least the offset. With x 0, width 200 and fill 0.25, Right keeps 150 to 200 and Left keeps 0
    // to 50. Origins other than Right fill from the left.
    if (fillOrigin == Origin::Right)
      return {{{{-1.0f, 0.0f}, -(r.x + r.width)}, {{1.0f, 0.0f}, r.x + r.width * (1.0f - f)}}};
    return {{{{1.0f, 0.0f}, r.x}, {{-1.0f, 0.0f}, -(r.x + r.width * f)}}};
  }
  if (fillMethod == FillMethod::Vertical) {
    // Origins other than Top, including the default Left, fill from the bottom.
    if (fillOrigin == Origin::Top)
      return {{{{0.0f, -1.0f}, -(r.y + r.height)}, {{0.0f, 1.0f}, r.y + r.height * (1.0f - f)}}};
    return {{{{0.0f, 1.0f}, r.y}, {{0.0f, -1.0f}, -(r.y + r.height * f)}}};
  }
  // Radial: angles are measured on the rectangle squashed to a unit square, so a
  // quarter of the fill is a quarter of the rectangle whatever its aspect.
  float originDeg = 270.0f;
  switch (fillOrigin) {
    case Origin::Right:
      originDeg = 0.0f;
      break;
    case Origin::Top:
      originDeg = 90.0f;
      break;
    case Origin::Left:
      originDeg = 180.0f;
      break;
    case Origin::Bottom:
      originDeg = 270.0f;
      break;
  }
  const float sweep = f * 360.0f;
  // As a counter-clockwise interval [a0, a0 + sweep].
  const float a0 = fillClockwise ? originDeg - sweep : originDeg;
  const Vector2 c = r.Center();
  // The lower bound keeps the divisions below finite for a flat rectangle.
  const Vector2 half{std::max(r.width * 0.5f, 1e-6f), std::max(r.height * 0.5f, 1e-6f)};
  std::vector<ConvexRegion> regions;
  // Two half-planes can only bound a wedge narrower than half a turn, so the sweep is cut into
  // pieces of at most 90 degrees. A sweep of 135 becomes two of 67.5.
  const int pieces = std::clamp(Mathf::CeilToInt(sweep / 90.0f), 0, 4);
  for (int k = 0; k < pieces; ++k) {
    float s = a0 + sweep * static_cast<float>(k) / static_cast<float>(pieces);
    float e = a0 + sweep * static_cast<float>(k + 1) / static_cast<float>(pieces);
    Vector2 d0{std::cos(s * Mathf::kDeg2Rad), std::sin(s * Mathf::kDeg2Rad)};
    Vector2 d1{std::cos(e * Mathf::kDeg2Rad), std::sin(e * Mathf::kDeg2Rad)};
    // cross(d0, u) >= 0 and cross(u, d1) >= 0 with u = (p - c) / half.
    Vector2 n0{-d0.y / half.x, d0.x / half.y};
    Vector2 n1{d1.y / half.x, -d1.x / half.y};
    // Both planes pass through the centre, so their offsets are the normals' dot products with it.
    // The normals need no unit length, since offset and normal scale together.
    regions.push_back({{n0, Vector2::Dot(n0, c)}, {n1, Vector2::Dot(n1, c)}});
  }
  return regions;
}

void UIImage::BuildMesh(UIMesh& mesh, float pixelsPerUnit, float pressOffset) const {
  const Rect r = rectTransform().rect();
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  // An empty fill leaves out the shadow and depth edge too.
  if (type == Type::Filled && fillAmount_ <= 0.0f) return;
  const float ppu = std::max(pixelsPerUnit, 1e-3f);
  const float feather = 1.0f / ppu;  // one screen pixel, in local units
  const Color base = color();

  if (style.shadowSoftness > 0.0f && style.shadowColor.a > 0.0f) {
    const float soft = style.shadowSoftness;
    // The two outlines lie half the softness inside and outside the shape, so the fade is centred
    // on its edge.
    std::vector<Vector2> inner = ShapeOutline(r, -soft * 0.5f, ppu);
    std::vector<Vector2> outer = ShapeOutline(r, soft * 0.5f, ppu);
    // Adding the press offset raises the shadow relative to the face, so it stays put while the
    // face sinks.
    Vector2 offset = style.shadowOffset + Vector2{0.0f, pressOffset};
    Translate(inner, offset);
    Translate(outer, offset);
    Color sc = style.shadowColor.WithAlpha(style.shadowColor.a * base.a);
    std::vector<Color> colors(inner.size(), sc);
    AddFan(mesh, inner, Centroid(inner), sc, colors);
    AddRing(mesh, outer, sc.WithAlpha(0.0f), inner, sc);
  }
  if (style.depth > 0.0f) {
    // The edge stays where the unpressed button's bottom was; the face sinks into it.
    const float drop = std::max(0.0f, style.depth - pressOffset);
    const Color dc =
        style.depthColor.a > 0.0f ? style.depthColor.WithAlpha(style.depthColor.a * base.a) : Darker(base, 0.78f);
    std::vector<Vector2> edge = ShapeOutline(r, 0.0f, ppu);
    Translate(edge, {0.0f, -drop});
    std::vector<Vector2> edgeOuter = ShapeOutline(r, feather, ppu);
    Translate(edgeOuter, {0.0f, -drop});
    Color ec = style.outlineWidth > 0.0f ? style.outlineColor.WithAlpha(style.outlineColor.a * base.a) : dc;
    AddFan(mesh, edge, Centroid(edge), ec, std::vector<Color>(edge.size(), ec));
    AddRing(mesh, edgeOuter, ec.WithAlpha(0.0f), edge, ec);
    if (style.outlineWidth > 0.0f) {
      std::vector<Vector2> edgeInner = ShapeOutline(r, -style.outlineWidth, ppu);
      Translate(edgeInner, {0.0f, -drop});
      AddFan(mesh, edgeInner, Centroid(edgeInner), dc, std::vector<Color>(edgeInner.size(), dc));
    }
  }

  const bool outlined = style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f;
  std::vector<Vector2> edge = ShapeOutline(r, 0.0f, ppu);
  std::vector<Vector2> body = outlined ? ShapeOutline(r, -style.outlineWidth, ppu) : edge;
  std::vector<Color> bodyColors(body.size(), base);
  if (style.shade > 0.0f) {
    // A shade of 0.5 lightens the top by 0.3 and scales the bottom by 0.875. The fan's centre
    // vertex keeps the plain colour.
    const Color top = Lighter(base, style.shade * 0.6f), bottom = Darker(base, 1.0f - style.shade * 0.25f);
    for (size_t i = 0; i < body.size(); ++i) {
      float t = Mathf::InverseLerp(r.y, r.y + r.height, body[i].y);
      bodyColors[i] = Color::Lerp(bottom, top, t);
    }
  }
  // A polygon's points need not be centred in the rectangle, so its fan starts from their average.
  const Vector2 center = style.shape == Shape::Polygon ? Centroid(body) : r.Center();
  AddFan(mesh, body, center, base, bodyColors);
  Color edgeColor = base;
  if (outlined) {
    edgeColor = style.outlineColor.WithAlpha(style.outlineColor.a * base.a);
    AddRing(mesh, edge, edgeColor, body, edgeColor);
  }
  AddRing(mesh, ShapeOutline(r, feather, ppu), edgeColor.WithAlpha(0.0f), edge, edgeColor);

  std::vector<ConvexRegion> regions = FillRegions(r);
  // Clipping comes last so that it cuts shadow, depth edge and face alike.
  if (!regions.empty()) mesh.ClipToRegions(regions);
}

void UIImage::PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const { BuildMesh(mesh, pixelsPerUnit, 0.0f); }

void UIImage::Draw(const UIDrawContext& ctx) const {
  float press = 0.0f;
  // Only an object that itself has a Selectable sinks; others ignore the offset.
  if (ctx.pressOffset > 0.0f && GetComponent<Selectable>()) press = ctx.pressOffset;
  if (ctx.clipped) {
    // A widget wholly outside its mask (the far items of a long list) builds no mesh:
    // its rectangle grown by everything drawn around it (shadow, depth, rim) is tested.
    const Rect r = rectTransform().rect();
    const float pad = std::fabs(style.shadowOffset.x) + std::fabs(style.shadowOffset.y) + style.shadowSoftness +
                      style.depth + press + 2.0f / std::max(ctx.pixelsPerUnit, 1e-3f);
    const Vector2 corners[4] = {{r.x - pad, r.y - pad},
                                {r.x + r.width + pad, r.y - pad},
                                {r.x - pad, r.y + r.height + pad},
                                {r.x + r.width + pad, r.y + r.height + pad}};
    Vector2 p0 = ctx.localToScreen.MultiplyPoint(corners[0]);
    Rect screen{p0.x, p0.y, 0.0f, 0.0f};
    // All four corners are transformed because a rotated widget's screen bounds can't be had from
    // two.
    for (const Vector2& c : corners) screen.Encapsulate(ctx.localToScreen.MultiplyPoint(c));
    if (!screen.Overlaps(ctx.clip)) return;
  }
  // Compared in place: copying the style (its points) every frame costs more than
  // the comparison.
  const Rect rect = rectTransform().rect();
  const MeshInputs& was = builtFor_;
  // Any new value read by BuildMesh must join both this test and MeshInputs, or a stale mesh stays
  // on screen. built_ keeps the default inputs from matching before the first build.
  const bool same = built_ && was.rect == rect && was.color == color() && was.style == style && was.type == type &&
                    was.fillMethod == fillMethod && was.fillOrigin == fillOrigin &&
                    was.fillClockwise == fillClockwise && was.fillAmount == fillAmount_ &&
                    was.pixelsPerUnit == ctx.pixelsPerUnit && was.press == press;
  if (!same) {
    mesh_.Clear();
    BuildMesh(mesh_, ctx.pixelsPerUnit, press);
    builtFor_ = MeshInputs{rect, color(), style, type, fillMethod, fillOrigin, fillClockwise,
                           fillAmount_, ctx.pixelsPerUnit, press};
    built_ = true;
    // The screen copy belongs to the previous mesh and must not outlive it.
    shown_.valid = false;
  }
  EmitCached(mesh_, ctx, nullptr, shown_);
}

}  // namespace engine
