// Easing curves for tweens: maps the linear progress t in [0, 1] of one loop onto the
// eased progress the tween applies. Every curve starts at 0 and ends at 1; the back
// curves overshoot (below 0 or above 1) by an amount set by `overshoot` (1.70158 gives
// the classic ~10 % overshoot). Called by the tween cores every time they apply a value.
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
};

/// How a tween with several loops plays each one after the first.
enum class LoopType {
  Restart,      // every loop runs start -> end again
  Yoyo,         // odd loops run backwards, end -> start
  Incremental,  // every loop continues from where the last ended (start + n * change)
};

class Easing {
 public:
  static constexpr float kDefaultOvershoot = 1.70158f;

  /// Eased progress for linear progress t (clamped to [0, 1]).
  static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);
  /// "Linear", "OutBack", ... ; false for an unknown name (out is left alone).
  static bool TryParse(std::string_view name, Ease& out);
};

}  // namespace engine
