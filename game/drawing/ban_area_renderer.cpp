#include "game/drawing/ban_area_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/render/vector_art.h"
#include "engine/scene/transform.h"

void BanAreaRenderer::Start() {
  if (area.width > 0.0f && area.height > 0.0f) return;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) {
    const engine::Vector2 size = box->size();
    const engine::Vector2 c = box->offset();
    area = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
  }
}

void BanAreaRenderer::Draw(engine::DrawList& out, const engine::Camera& /*camera*/) {
  if (area.width <= 0.0f || area.height <= 0.0f) return;
  const engine::Matrix2D& m = transform().localToWorldMatrix();
  engine::VectorArt::FillRoundedRect(out, m, area, cornerRadius, fillColor);
  // Stripes run at 45 degrees: the line x - y = k, clipped to the rect inset by the
  // outline so their ends stay inside the rounded border.
  const float inset = outlineWidth + stripeWidth;
  const float x0 = area.x + inset, y0 = area.y + inset;
  const float x1 = area.x + area.width - inset, y1 = area.y + area.height - inset;
  if (x1 > x0 && y1 > y0) {
    engine::StrokeStyle style;
    style.width = stripeWidth;
    style.cap = engine::LineCap::Round;
    const float pitch = std::max(0.01f, (stripeWidth + stripeGap) * std::sqrt(2.0f));
    for (float k = x0 - y1 + pitch * 0.5f; k < x1 - y0; k += pitch) {
      // Points (y + k, y) with x in [x0, x1] and y in [y0, y1].
      const float ya = std::max(y0, x0 - k), yb = std::min(y1, x1 - k);
      if (yb <= ya) continue;
      const engine::Vector2 line[2] = {{ya + k, ya}, {yb + k, yb}};
      engine::VectorArt::Polyline(out, m, line, style, stripeColor);
    }
  }
  engine::VectorArt::StrokeRoundedRect(out, m, area, cornerRadius, outlineWidth, outlineColor);
}
