// A tween of one value through a getter and a setter: floats, 2D and 3D vectors and
// colours. The start value is read through the getter when the tween first leaves its
// delay; each application writes start + (end - start) * eased progress through the
// setter (extrapolating where a back ease overshoots). Created by the Tweens factory
// functions (Move, Scale, Fade, To, ...), never directly by game code.
#pragma once

#include <functional>
#include <utility>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/tween/tween_core.h"

namespace engine {

namespace detail {
inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline float AddValue(float a, float b) { return a + b; }
inline Vector2 AddValue(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 AddValue(Vector3 a, Vector3 b) { return a + b; }
inline Color AddValue(Color a, Color b) { return a + b; }
}  // namespace detail

template <typename T>
class ValueTweener final : public TweenCore {
 public:
  ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
    duration_ = duration;
  }

  T startValue() const { return start_; }
  T endValue() const { return resolvedEnd_; }

 protected:
  void Startup() override {
    start_ = getter_ ? getter_() : T{};
    resolvedEnd_ = relative_ ? detail::AddValue(start_, end_) : end_;
  }

  void ApplyLocal(double /*previousLocal*/, double local, bool /*first*/) override {
    if (!TargetAlive() || !setter_) return;
    int loopIndex = 0;
    float eased = EasedAt(local, &loopIndex);
    // Incremental loops continue from the end of the previous loop.
    if (loopType_ == LoopType::Incremental) eased += static_cast<float>(loopIndex);
    setter_(detail::LerpValue(start_, resolvedEnd_, eased));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T end_;
  T start_{};
  T resolvedEnd_{};
};

}  // namespace engine
