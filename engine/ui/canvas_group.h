// CanvasGroup: alpha, interactability and pointer blocking for a whole subtree of
// widgets (fading panels and icons). Alpha multiplies down the tree through every
// group up to the nearest one that ignores its parents. A subtree whose effective
// alpha is 0, or under a group with blocksRaycasts false, lets the pointer through;
// interactable false disables every Button and Toggle below.
#pragma once

#include "engine/scene/component.h"
#include "engine/tween/fade_target.h"

namespace engine {

class CanvasGroup final : public Component, public IFadeTarget {
 public:
  /// Fading a group tweens its group alpha.
  float fadeAlpha() const override { return alpha_; }
  void SetFadeAlpha(float value) override { SetAlpha(value); }
  /// 0..1, multiplies the colour alpha of every widget below.
  float alpha() const { return alpha_; }
  void SetAlpha(float value);
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the alpha, interactable and blocking of groups above from reaching below.
  bool ignoreParentGroups = false;

  /// Combined state of every group from go up to the first that ignores its parents.
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectOn(const GameObject& go);

 private:
  float alpha_ = 1.0f;
};

}  // namespace engine
