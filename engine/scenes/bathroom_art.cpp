/*
 * Builds each prop as a stack of vector shapes painted in call order, so whatever must show on top
 * is added later. The methods call none of each other, share only the ink colour and the outline
 * width, and each returns a new drawing by value. Nothing is random: the stone's uneven outline
 * comes from sines of its seed, so equal arguments give equal drawings.
 */
#include "engine/scenes/bathroom_art.h"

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
  s.RoundedRect({-0.14f, 0.25f, 0.28f, 2.2f}, 0.1f, Paint::Linear({-0.14f, 0}, {0.14f, 0}, chrome, shade), kOutline,
                kInk);
  s.Polyline({{-0.05f, 0.45f}, {-0.05f, 2.3f}}, 0.05f, Color::White().WithAlpha(0.6f));
  // The collar hides the joint: it covers the pipe's end at 0.25 and reaches down to 0.1, where
  // the bell's top edge at 0.15 overlaps it.
  s.RoundedRect({-0.26f, 0.1f, 0.52f, 0.3f}, 0.08f, Paint::Linear({0, 0.4f}, {0, 0.1f}, chrome, shade), kOutline, kInk);
  // Head: a rounded bell widening downwards.
  std::vector<Vector2> bell = {{-0.3f, 0.15f}, {0.3f, 0.15f},   {0.78f, -0.35f},
                               {0.8f, -0.48f}, {-0.8f, -0.48f}, {-0.78f, -0.35f}};
  s.Polygon(bell, Paint::Linear({-0.6f, 0.1f}, {0.6f, -0.5f}, Color::Hex(0xE4EAEF), shade), kOutline, kInk);
  s.RoundedRect({-0.86f, -0.6f, 1.72f, 0.16f}, 0.08f, Paint::Linear({0, -0.44f}, {0, -0.6f}, chrome, shade), kOutline,
                kInk);
  s.Polyline({{-0.45f, -0.05f}, {-0.1f, 0.08f}}, 0.05f, Color::White().WithAlpha(0.7f));
  // Six holes 0.24 apart run from x = -0.6 to 0.6, inside the rim that spans y from -0.6 to -0.44.
  for (int i = 0; i < 6; ++i) s.Circle({-0.6f + 0.24f * static_cast<float>(i), -0.53f}, 0.035f, holes);
  return s;
}

VectorDrawing BathroomArt::Drop() {
  VectorDrawing s;
  std::vector<Vector2> tear;
  for (int i = 0; i <= 16; ++i) {
    // The half turn added below swings this arc to the bottom: i = 0 lands at 0.85 pi, the left
    // shoulder, i = 8 at 1.5 pi, the lowest point (0, -0.1), and i = 16 at 2.15 pi, the right
    // shoulder.
    float a = Mathf::kPi * (-0.15f + 1.3f * static_cast<float>(i) / 16.0f);  // lower arc
    tear.push_back({std::cos(a + Mathf::kPi) * 0.1f, std::sin(a + Mathf::kPi) * 0.1f});
  }
  // The tip closes the outline, with straight sides rising from both shoulders.
  tear.push_back({0.0f, 0.2f});
  s.Polygon(tear, Paint::Linear({0, 0.2f}, {0, -0.1f}, Color::Hex(0xA6E6FF), Color::Hex(0x2295D6)));
  s.Circle({-0.035f, -0.02f}, 0.025f, Color::White().WithAlpha(0.85f));
  return s;
}

VectorDrawing BathroomArt::Stone(float radius, int seed) {
  VectorDrawing s;
  std::vector<Vector2> pts;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * Mathf::kPi * static_cast<float>(i) / n;
    // The factor stays within 0.87 to 1.13, so the points keep their order round the centre and
    // the outline cannot cross itself.
    float wobble = 1.0f + 0.08f * std::sin(static_cast<float>(seed * 7 + i * 3)) +
                   0.05f * std::cos(static_cast<float>(seed + i * 5));
    pts.push_back({std::cos(a) * radius * 1.15f * wobble, std::sin(a) * radius * 0.85f * wobble});
  }
  s.SoftEllipse({0.0f, -radius * 0.8f}, {radius * 1.2f, radius * 0.25f}, radius * 0.4f, Color(0, 0, 0, 0.18f));
  s.Polygon(pts,
            Paint::Radial({-radius * 0.35f, radius * 0.3f}, radius * 1.6f, Color::Hex(0xA3A3A3), Color::Hex(0x777777)),
            kOutline, kInk);
  s.Ellipse({-radius * 0.4f, radius * 0.35f}, {radius * 0.35f, radius * 0.18f}, Color::Hex(0xB5B5B5), 0.0f, kInk,
            20.0f);
  return s;
}

VectorDrawing BathroomArt::Spikes(float width, float height, int count) {
  VectorDrawing s;
  const Color steel = Color::Hex(0x9AA5B1), steelDark = Color::Hex(0x6F7B88);
  const float baseH = height * 0.35f;
  s.RoundedRect({0, 0, width, baseH}, 0.06f, Color::Hex(0xFFC53D));
  // Warning stripes: parallelograms leaning right, kept inside the base.
  const float stripe = baseH * 0.55f;
  // A stripe's slanted top ends 1.6 stripes after x, so asking for 2 keeps it inside. With width
  // and height 1, stripe is 0.1925 and x takes 0.02 and 0.405; 0.79 fails the test. The height
  // must be above zero, or x would not advance.
  for (float x = 0.02f; x + stripe * 2.0f < width; x += stripe * 2.0f) {
    s.Polygon({{x, 0.02f}, {x + stripe, 0.02f}, {x + stripe * 1.6f, baseH - 0.02f}, {x + stripe * 0.6f, baseH - 0.02f}},
              Color::Hex(0x4A3328));
  }
  // The border is stroked after the stripes so that they cannot cover its inner half.
  s.RoundedRect({0, 0, width, baseH}, 0.06f, Color::Clear(), kOutline, kInk);
  const float w = width / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    float x0 = w * static_cast<float>(i);
    // Each spike leaves 8% of its slot free on both sides: 4 spikes over a width of 2 have slots
    // of 0.5 and gaps of 0.08.
    std::vector<Vector2> tri = {{x0 + w * 0.08f, baseH}, {x0 + w * 0.92f, baseH}, {x0 + w * 0.5f, height}};
    s.Polygon(tri, Paint::Linear({x0, 0}, {x0 + w, 0}, Color::Hex(0xC3CCD5), steelDark), kOutline, kInk);
    s.Polyline({{x0 + w * 0.36f, baseH + 0.06f}, {x0 + w * 0.49f, height - 0.12f}}, 0.035f,
               Color::White().WithAlpha(0.55f));
  }
  (void)steel;
  return s;
}

VectorDrawing BathroomArt::Ledge(Rect r) {
  VectorDrawing s;
  s.SoftShadow({r.x + 0.05f, r.y - 0.12f, r.width, r.height}, 0.16f, 0.25f, Color(0.25f, 0.15f, 0.1f, 0.25f));
  s.RoundedRect(r, 0.14f, Color::Hex(0xD4BE93));
  // The lighter tone covers the upper three quarters, leaving the darker fill visible as a lip
  // along the bottom.
  s.RoundedRect({r.x, r.y + r.height * 0.25f, r.width, r.height * 0.75f}, 0.14f, Color::Hex(0xEBD9B5));
  s.Polyline({{r.x + 0.2f, r.y + r.height - 0.1f}, {r.x + r.width - 0.2f, r.y + r.height - 0.1f}}, 0.05f,
             Color::White().WithAlpha(0.45f));
  s.RoundedRect(r, 0.14f, Color::Clear(), kOutline, Color::Hex(0x8A6A4A));
  return s;
}

}  // namespace engine
