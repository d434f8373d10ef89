// Linear RGBA colour with components in 0..1.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/mathf.h"

namespace engine {

// A default Color is opaque white. The constructors and operators do not clamp, so a component can
// leave 0..1 until it is converted to 8 bits.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }

  /// From 0xRRGGBB and an alpha in 0..1.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    // 0xFF8000 gives 1, 128/255 (about 0.502) and 0. Bits above the low 24 are ignored, and alpha
    // is stored as passed.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
  }
  /// Parses "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false on malformed text.
  static bool TryParseHtml(std::string_view text, Color& out);

  // Works as a tint: white leaves the colour unchanged, and the alphas multiply too.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha along with the colour; follow with WithAlpha to keep the old opacity.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  // Alpha is summed as well, so two opaque colours give an alpha of 2.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  static Color Lerp(Color x, Color y, float t) {
    // A t outside 0..1 yields one of the end colours.
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  /// 8-bit channels, rounded and clamped.
  uint8_t R8() const { return To8(r); }
  uint8_t G8() const { return To8(g); }
  uint8_t B8() const { return To8(b); }
  uint8_t A8() const { return To8(a); }

 private:
  // The clamp must come before the cast, as converting an out-of-range float to uint8_t is
  // undefined. Adding 0.5 rounds to nearest: 0.5 becomes 128.
  static uint8_t To8(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
};

}  // namespace engine
