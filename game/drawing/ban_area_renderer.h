// BanAreaRenderer: paints a forbidden drawing area as a hatched no-draw zone: a
// translucent danger-red fill, diagonal stripes and a rounded outline over a rect in
// the object's local space (by default the bounds of its box collider, read on the
// first frame). Drawing only; the BanArea beside it decides when it shows.
#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/renderer.h"

class BanAreaRenderer : public engine::Renderer {
 public:
  /// Local rect (x, y = lower-left corner); zero size: the box collider's.
  engine::Rect area{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Color fillColor = engine::Color::Hex(0xF25F5C, 0.18f);
  engine::Color stripeColor = engine::Color::Hex(0xF25F5C, 0.55f);
  engine::Color outlineColor = engine::Color::Hex(0xC94A48, 0.9f);
  /// Stripe width and the gap between stripes, world units.
  float stripeWidth = 0.08f;
  float stripeGap = 0.22f;
  float outlineWidth = 0.05f;
  float cornerRadius = 0.15f;

  void Start() override;
  void Draw(engine::DrawList& out, const engine::Camera& camera) override;
};
