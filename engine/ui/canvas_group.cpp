/*
 * Resolves the alpha, interactable and raycast state that nested groups give one object, walking
 * from it towards the root.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/game_object.h"

namespace engine {

void CanvasGroup::SetAlpha(float value) { alpha_ = Mathf::Clamp01(value); }

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& go) {
  Effect effect;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& node = t->gameObject();
    for (auto* group : node.GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      effect.alpha *= group->alpha();
      effect.interactable = effect.interactable && group->interactable;
      effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
      // Tested after this group's own values are folded in: an ignoring group at 0.5 under a
      // parent at 0.5 yields 0.5.
      if (group->ignoreParentGroups) return effect;
    }
  }
  return effect;
}

}  // namespace engine
