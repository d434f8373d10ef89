/*
 * Composes the showcase's pictures from filled and outlined shapes, in coordinates where y points
 * up. A method starts with an empty drawing, adds parts from back to front and returns it by
 * value, so a later part covers an earlier one and the order of the calls is part of the picture.
 * The methods share nothing but constants such as the ink colour, and none depends on another
 * having run.
 */
#include "engine/showcase/bathroom_art.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {
const Color kInk = Color::Hex(0x5A3E36);
}

VectorDrawing BathroomArt::ShowerHead() {
  VectorDrawing s;
  const Color chrome = Color::Hex(0xC9D3DB), shade = Color::Hex(0x9AA8B4), holes = Color::Hex(0x5A6B78);
  // Pipe: an outlined bar with a highlight line.
  s.RoundedRect({-0.14f, 0.25f, 0.28f, 2.2f}, 0.1f, Paint::Linear({-0.14f, 0}, {0.14f, 0}, chrome, shade), kOutline, kInk);
  s.Polyline({{-0.05f, 0.45f}, {-0.05f, 2.3f}}, 0.05f, Color::White().WithAlpha(0.6f));
  // This collar spans y 0.1 to 0.4 and so hides the pipe's lower end at 0.25.
  s.RoundedRect({-0.26f, 0.1f, 0.52f, 0.3f}, 0.08f, Paint::Linear({0, 0.4f}, {0, 0.1f}, chrome, shade), kOutline, kInk);
  // Head: a rounded bell widening downwards.
  std::vector<Vector2> bell = {{-0.3f, 0.15f}, {0.3f, 0.15f}, {0.78f, -0.35f}, {0.8f, -0.48f},
                               {-0.8f, -0.48f}, {-0.78f, -0.35f}};
  s.Polygon(bell, Paint::Linear({-0.6f, 0.1f}, {0.6f, -0.5f}, Color::Hex(0xE4EAEF), shade), kOutline, kInk);
  // The lip's top at -0.44 overlaps the bell's lower edge at -0.48, so no gap shows between them.
  s.RoundedRect({-0.86f, -0.6f, 1.72f, 0.16f}, 0.08f, Paint::Linear({0, -0.44f}, {0, -0.6f}, chrome, shade), kOutline, kInk);
  s.Polyline({{-0.45f, -0.05f}, {-0.1f, 0.08f}}, 0.05f, Color::White().WithAlpha(0.7f));
  for (int i = 0; i < 6; ++i) s.Circle({-0.6f + 0.24f * static_cast<float>(i), -0.53f}, 0.035f, holes);
  return s;
}

VectorDrawing BathroomArt::Drop() {
  VectorDrawing s;
  std::vector<Vector2> tear;
  for (int i = 0; i <= 16; ++i) {
    // With the added pi below, i = 0 lands at 153 degrees (-0.089, 0.045), i = 8 at the bottom (0,
    // -0.1) and i = 16 at (0.089, 0.045).
    float a = Mathf::kPi * (-0.15f + 1.3f * static_cast<float>(i) / 16.0f);  // lower arc
    tear.push_back({std::cos(a + Mathf::kPi) * 0.1f, std::sin(a + Mathf::kPi) * 0.1f});
  }
  // The tip joins both ends of the arc. The arc stops where its tangent nearly points at the tip,
  // so the sides run on without a visible corner.
  tear.push_back({0.0f, 0.2f});
  s.Polygon(tear, Paint::Linear({0, 0.2f}, {0, -0.1f}, Color::Hex(0xA6E6FF), Color::Hex(0x2295D6)));
  s.Circle({-0.035f, -0.02f}, 0.025f, Color::White().WithAlpha(0.85f));
  return s;
}

// The outline is a flattened ellipse disturbed by sines of the seed and the point index, with no
// random state, so equal arguments give the same stone.
VectorDrawing BathroomArt::Stone(float radius, int seed) {
  VectorDrawing s;
  std::vector<Vector2> pts;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * Mathf::kPi * static_cast<float>(i) / n;
    // The two terms add up to at most 0.13 either way, so the factor stays between 0.87 and 1.13
    // and the outline cannot cross itself.
    float wobble = 1.0f + 0.08f * std::sin(static_cast<float>(seed * 7 + i * 3)) + 0.05f * std::cos(static_cast<float>(seed + i * 5));
    pts.push_back({std::cos(a) * radius * 1.15f * wobble, std::sin(a) * radius * 0.85f * wobble});
  }
  s.SoftEllipse({0.0f, -radius * 0.8f}, {radius * 1.2f, radius * 0.25f}, radius * 0.4f, Color(0, 0, 0, 0.18f));
  s.Polygon(pts, Paint::Radial({-radius * 0.35f, radius * 0.3f}, radius * 1.6f, Color::Hex(0xA3A3A3), Color::Hex(0x777777)),
            kOutline, kInk);
  s.Ellipse({-radius * 0.4f, radius * 0.35f}, {radius * 0.35f, radius * 0.18f}, Color::Hex(0xB5B5B5), 0.0f, kInk, 20.0f);
  return s;
}

// The origin is the bottom left corner. The base takes the lower 35% of the height and the teeth
// share the width evenly. The height must be above 0, because the stripe loop advances by a
// fraction of it.
VectorDrawing BathroomArt::Spikes(float width, float height, int count) {
  VectorDrawing s;
  const Color steel = Color::Hex(0x9AA5B1), steelDark = Color::Hex(0x6F7B88);
  const float baseH = height * 0.35f;
  s.RoundedRect({0, 0, width, baseH}, 0.06f, Color::Hex(0xFFC53D));
  // Warning stripes: parallelograms leaning right, kept inside the base.
  const float stripe = baseH * 0.55f;
  // A stripe reaches 1.6 stripe widths to the right of x and the test demands room for 2, so the
  // last one stays inside. For width 4.4 and height 0.9 the step is 0.3465 and twelve stripes fit.
  for (float x = 0.02f; x + stripe * 2.0f < width; x += stripe * 2.0f) {
    s.Polygon({{x, 0.02f}, {x + stripe, 0.02f}, {x + stripe * 1.6f, baseH - 0.02f}, {x + stripe * 0.6f, baseH - 0.02f}},
              Color::Hex(0x4A3328));
  }
  // The outline comes after the stripes so that they cannot cover it, and the clear fill keeps
  // them visible.
  s.RoundedRect({0, 0, width, baseH}, 0.06f, Color::Clear(), kOutline, kInk);
  const float w = width / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    float x0 = w * static_cast<float>(i);
    // Each tooth leaves 8% of its slot free on both sides: six teeth over 4.4 get slots of 0.733
    // with gaps of about 0.117.
    std::vector<Vector2> tri = {{x0 + w * 0.08f, baseH}, {x0 + w * 0.92f, baseH}, {x0 + w * 0.5f, height}};
    s.Polygon(tri, Paint::Linear({x0, 0}, {x0 + w, 0}, Color::Hex(0xC3CCD5), steelDark), kOutline, kInk);
    s.Polyline({{x0 + w * 0.36f, baseH + 0.06f}, {x0 + w * 0.49f, height - 0.12f}}, 0.035f, Color::White().WithAlpha(0.55f));
  }
  (void)steel;
  return s;
}

// The rectangle is used as given, not moved to the origin, so the caller can place a ledge through
// r alone.
VectorDrawing BathroomArt::Ledge(Rect r) {
  VectorDrawing s;
  s.SoftShadow({r.x + 0.05f, r.y - 0.12f, r.width, r.height}, 0.16f, 0.25f, Color(0.25f, 0.15f, 0.1f, 0.25f));
  s.RoundedRect(r, 0.14f, Color::Hex(0xD4BE93));
  // Only the upper three quarters get the lighter colour. At height 0.55 the bottom 0.1375 stays
  // dark and reads as the ledge's underside.
  s.RoundedRect({r.x, r.y + r.height * 0.25f, r.width, r.height * 0.75f}, 0.14f, Color::Hex(0xEBD9B5));
  s.Polyline({{r.x + 0.2f, r.y + r.height - 0.1f}, {r.x + r.width - 0.2f, r.y + r.height - 0.1f}}, 0.05f,
             Color::White().WithAlpha(0.45f));
  s.RoundedRect(r, 0.14f, Color::Clear(), kOutline, Color::Hex(0x8A6A4A));
  return s;
}

VectorDrawing BathroomArt::Kitten() {
  VectorDrawing s;
  const Color body = Color::Hex(0xFFE3C2), shade = Color::Hex(0xF2C9A0), belly = Color::Hex(0xFFF3E3);
  const Color cheek = Color::Hex(0xFF9AA2).WithAlpha(0.75f), nose = Color::Hex(0xE8737E), eye = Color::Hex(0x3A2A26);
  // The gradient's centre sits up and to the left by 0.35 of the radius, which lights every furry
  // part from the same side.
  auto fur = [&](Vector2 c, float r) { return Paint::Radial(c + Vector2{-r * 0.35f, r * 0.35f}, r * 1.5f, Color::Hex(0xFFF0DC), shade); };
  s.SoftEllipse({0, 0.0f}, {0.55f, 0.1f}, 0.16f, Color(0.2f, 0.1f, 0.05f, 0.22f));
  // Tail curling up behind.
  s.Polyline({{0.3f, 0.25f}, {0.55f, 0.3f}, {0.7f, 0.5f}, {0.68f, 0.72f}}, 0.14f, kInk);
  // The same path at half the width leaves 0.035 of ink showing on each side as the tail's
  // outline.
  s.Polyline({{0.3f, 0.25f}, {0.55f, 0.3f}, {0.7f, 0.5f}, {0.68f, 0.72f}}, 0.07f, body);
  // Legs and body.
  s.Ellipse({-0.18f, 0.08f}, {0.13f, 0.09f}, fur({-0.18f, 0.08f}, 0.13f), kOutline, kInk);
  s.Ellipse({0.18f, 0.08f}, {0.13f, 0.09f}, fur({0.18f, 0.08f}, 0.13f), kOutline, kInk);
  s.Ellipse({0, 0.34f}, {0.34f, 0.3f}, fur({0, 0.34f}, 0.34f), kOutline, kInk);
  s.Ellipse({0, 0.3f}, {0.2f, 0.18f}, belly);
  s.Ellipse({-0.3f, 0.38f}, {0.08f, 0.12f}, fur({-0.3f, 0.38f}, 0.1f), kOutline, kInk, -25.0f);
  s.Ellipse({0.3f, 0.38f}, {0.08f, 0.12f}, fur({0.3f, 0.38f}, 0.1f), kOutline, kInk, 25.0f);
  // Ears behind the head.
  for (float side : {-1.0f, 1.0f}) {
    // The two base corners lie inside the head's ellipse, so the head drawn later hides the joint
    // and only the tip stands out.
    std::vector<Vector2> ear = {{side * 0.42f, 1.05f}, {side * 0.12f, 1.25f}, {side * 0.44f, 1.5f}};
    s.Polygon(ear, body, kOutline, kInk);
    s.Polygon({{side * 0.39f, 1.12f}, {side * 0.22f, 1.25f}, {side * 0.4f, 1.4f}}, Color::Hex(0xFFB7BD));
  }
  // Head: big and round.
  s.Ellipse({0, 1.02f}, {0.52f, 0.46f}, fur({0, 1.02f}, 0.5f), kOutline, kInk);
  s.Ellipse({-0.3f, 0.88f}, {0.1f, 0.06f}, cheek);
  s.Ellipse({0.3f, 0.88f}, {0.1f, 0.06f}, cheek);
  for (float side : {-1.0f, 1.0f}) {
    s.Ellipse({side * 0.19f, 1.05f}, {0.085f, 0.11f}, eye);
    // The offset is not multiplied by side: both eyes carry the large glint on their left, as if
    // lit by one lamp.
    s.Circle({side * 0.19f - 0.03f, 1.1f}, 0.032f, Color::White());
    s.Circle({side * 0.19f + 0.03f, 1.0f}, 0.014f, Color::White().WithAlpha(0.8f));
  }
  s.Ellipse({0, 0.93f}, {0.05f, 0.035f}, nose);
  s.Polyline({{-0.07f, 0.86f}, {0, 0.89f}, {0.07f, 0.86f}}, 0.025f, kInk);
  return s;
}

VectorDrawing BathroomArt::Mosquito() {
  VectorDrawing s;
  const Color body = Color::Hex(0x4B4458), stripe = Color::Hex(0x7A6F8C);
  s.Ellipse({-0.12f, 0.18f}, {0.2f, 0.09f}, Color::White().WithAlpha(0.45f), 0.02f, Color::White().WithAlpha(0.7f), 60.0f);
  s.Ellipse({0.08f, 0.2f}, {0.2f, 0.09f}, Color::White().WithAlpha(0.45f), 0.02f, Color::White().WithAlpha(0.7f), 110.0f);
  // The legs go in before body and head, which then cover their upper ends.
  for (float x : {-0.1f, 0.0f, 0.1f}) s.Polyline({{x, -0.02f}, {x - 0.06f, -0.2f}, {x - 0.1f, -0.26f}}, 0.025f, body);
  s.Ellipse({-0.18f, 0.0f}, {0.22f, 0.1f}, body, kOutline, kInk, -10.0f);
  s.Polyline({{-0.28f, 0.02f}, {-0.14f, -0.01f}}, 0.035f, stripe);
  s.Polyline({{-0.18f, 0.05f}, {-0.08f, 0.02f}}, 0.035f, stripe);
  s.Circle({0.12f, 0.04f}, 0.11f, body, kOutline, kInk);
  s.Circle({0.16f, 0.07f}, 0.035f, Color::White());
  s.Circle({0.17f, 0.07f}, 0.018f, Color::Hex(0x3A2A26));
  s.Polyline({{0.21f, 0.0f}, {0.42f, -0.08f}}, 0.025f, Color::Hex(0xC94A5A));
  return s;
}

}  // namespace engine
