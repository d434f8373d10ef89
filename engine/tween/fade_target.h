// Something whose opacity a fade tween can drive: an image's or a text's colour alpha,
// a canvas group's group alpha, a sprite's tint. Widgets implement it so that the
// tween library needs no knowledge of them; Tweens::Fade takes any implementer (and,
// when the implementer is also an engine Object, follows its lifetime).
#pragma once

namespace engine {

class IFadeTarget {
 public:
  virtual ~IFadeTarget() = default;
  /// Opacity in 0..1.
  virtual float fadeAlpha() const = 0;
  virtual void SetFadeAlpha(float alpha) = 0;
};

}  // namespace engine
