/*
 * Converts a tween's linear progress into eased progress and looks curves up by name. Evaluate
 * depends on its arguments alone: it clamps the progress, then runs one closed formula per curve.
 * TryParse turns text into the Ease value that Evaluate takes.
 */
#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/math/mathf.h"

namespace engine {

float Easing::Evaluate(Ease ease, float t, float overshoot) {
  t = Mathf::Clamp01(t);
  constexpr float kHalfPi = Mathf::kPi * 0.5f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(Mathf::kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      // The halves must meet: at t = 0.5 the second gives -1 + (4 - 1) * 0.5 = 0.5, as the first
      // does.
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InBack:
      // Dips below 0 while t < overshoot / (overshoot + 1): with the default, t = 0.5 gives 0.25 *
      // (1.35079 - 1.70158), about -0.088.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      // At t = 0.5 both halves give 0.5 whatever s is, because s cancels out there, so scaling it
      // cannot open a gap.
      const float s = overshoot * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
  }
  // Reached only by a value outside the enumerators, which then acts as Linear.
  return t;
}

bool Easing::TryParse(std::string_view name, Ease& out) {
  static constexpr std::array<std::pair<std::string_view, Ease>, 13> kNames{{
      {"Linear", Ease::Linear},
      {"InSine", Ease::InSine},
      {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad},
      {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic},
      {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic},
      {"InBack", Ease::InBack},
      {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},
  }};
  // Exact, case-sensitive match; a new curve needs its own row and a larger array size.
  for (const auto& [n, e] : kNames) {
    if (n == name) {
      out = e;
      return true;
    }
  }
  return false;
}

}  // namespace engine
