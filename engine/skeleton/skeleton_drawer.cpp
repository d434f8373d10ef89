#include "engine/skeleton/skeleton_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/art_atlas.h"
#include "engine/render/vector_art.h"

namespace engine {
namespace {

Paint FillPaint(const VectorShape& s, Color tint) {
  switch (s.gradient) {
    case VectorShape::Gradient::None:
      return Paint(s.fill * tint);
    case VectorShape::Gradient::Linear:
      return Paint::Linear(s.gradientFrom, s.gradientTo, s.fill * tint, s.fill2 * tint);
    case VectorShape::Gradient::Radial: {
      Vector2 radii = s.kind == VectorShape::Kind::Circle        ? Vector2{s.size.x, s.size.x}
                      : s.kind == VectorShape::Kind::RoundedRect ? s.size * 0.5f
                                                                 : s.size;
      if (s.kind == VectorShape::Kind::Polygon || s.kind == VectorShape::Kind::Polyline) {
        float r = 0.0f;
        for (Vector2 p : s.points) r = std::max(r, (p - s.gradientFrom).Magnitude());
        radii = {r, r};
      }
      return Paint::Radial(s.gradientFrom, radii, s.fill * tint, s.fill2 * tint);
    }
  }
  return Paint(s.fill * tint);
}

void DrawShape(const VectorShape& s, const Matrix2D& m, Color tint, DrawList& out) {
  Color outline = s.outline * tint;
  bool outlined = s.outlineWidth > 0.0f && outline.a > 0.0f;
  float w = s.outlineWidth;
  Paint paint = FillPaint(s, tint);
  // Opaque shapes get their outline as a grown copy underneath (no seam at the edge);
  // translucent ones (wings, fading parts) as a ring outside, so it does not show
  // through the fill.
  bool ring = outlined && std::min(s.fill.a, s.fill2.a) * tint.a < 0.99f;
  bool under = outlined && !ring;
  switch (s.kind) {
    case VectorShape::Kind::Circle:
      if (under) VectorArt::FillCircle(out, m, s.center, s.size.x + w, outline);
      VectorArt::FillCircle(out, m, s.center, s.size.x, paint);
      if (ring) VectorArt::StrokeCircle(out, m, s.center, s.size.x + 0.5f * w, w, outline);
      break;
    case VectorShape::Kind::Ellipse:
      if (under) VectorArt::FillEllipse(out, m, s.center, s.size + Vector2{w, w}, outline, s.rotation);
      VectorArt::FillEllipse(out, m, s.center, s.size, paint, s.rotation);
      if (ring)
        VectorArt::StrokeEllipse(out, m, s.center, s.size + Vector2{0.5f * w, 0.5f * w}, w, outline, s.rotation);
      break;
    case VectorShape::Kind::RoundedRect: {
      // The rectangle is centred on its own frame so that it can turn about its centre;
      // the paint is given in bone units, so it moves into that frame too.
      Matrix2D frame = Matrix2D::TRS(s.center, s.rotation, {1, 1});
      Matrix2D local = m * frame;
      Matrix2D back = frame.Inverse();
      paint.point0 = back.MultiplyPoint(paint.point0);
      if (paint.kind == Paint::Kind::Linear) paint.point1 = back.MultiplyPoint(paint.point1);
      Rect r{-s.size.x * 0.5f, -s.size.y * 0.5f, s.size.x, s.size.y};
      Rect g{r.x - w, r.y - w, r.width + 2 * w, r.height + 2 * w};
      if (under) VectorArt::FillRoundedRect(out, local, g, s.cornerRadius + w, outline);
      VectorArt::FillRoundedRect(out, local, r, s.cornerRadius, paint);
      if (ring) {
        Rect h{r.x - 0.5f * w, r.y - 0.5f * w, r.width + w, r.height + w};
        VectorArt::StrokeRoundedRect(out, local, h, s.cornerRadius + 0.5f * w, w, outline);
      }
      break;
    }
    case VectorShape::Kind::Polygon: {
      // A closed polyline with round joins: sharp corners (ear tips) come out rounded
      // instead of growing long mitres.
      StrokeStyle style;
      style.width = under ? 2.0f * w : w;
      if (under) VectorArt::Polyline(out, m, s.points, style, outline, true);
      VectorArt::FillPolygon(out, m, s.points, paint);
      if (ring) VectorArt::Polyline(out, m, s.points, style, outline, true);
      break;
    }
    case VectorShape::Kind::Polyline: {
      StrokeStyle style;
      if (outlined) {
        style.width = s.lineWidth + 2.0f * w;
        VectorArt::Polyline(out, m, s.points, style, outline, s.closed);
      }
      style.width = s.lineWidth;
      VectorArt::Polyline(out, m, s.points, style, s.fill * tint, s.closed);
      break;
    }
  }
}

}  // namespace

void SkeletonDrawer::DrawAttachment(const VectorAttachment& attachment, const Matrix2D& m, Color tint, DrawList& out) {
  for (const VectorShape& s : attachment.shapes) DrawShape(s, m, tint, out);
}

void SkeletonDrawer::Draw(const Skeleton& skeleton, const Matrix2D& toSpace, DrawList& out) {
  for (const Slot* slot : skeleton.drawOrder()) {
    const VectorAttachment* a = slot->attachment();
    if (!a) continue;
    Color tint = skeleton.color * slot->color;
    if (tint.a < 1.0f / 255.0f) continue;
    Matrix2D m = toSpace * slot->bone().world();
    if (std::fabs(m.Determinant()) < 1e-10f) continue;  // scaled to nothing (parts popping in)
    // Each attachment is one textured quad from the atlas when the list has one.
    if (ArtAtlas* art = out.art(); art && a->artId != 0) {
      auto paint = [a](DrawList& l, const Matrix2D& at) { DrawAttachment(*a, at, Color::White(), l); };
      if (art->Draw(out, a->artId, m, tint, paint)) continue;
    }
    DrawAttachment(*a, m, tint, out);
  }
}

}  // namespace engine
