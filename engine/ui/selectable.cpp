/*
 * Tracks pointer-down and pointer-inside flags from events and derives the tint from them, with a
 * disabled state taking precedence over a pressed one.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  // Otherwise switching back on while the pointer is still held would show it pressed again.
  if (!value) pointerDown_ = false;
}

bool Selectable::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  return CanvasGroup::EffectOn(gameObject()).interactable;
}

Color Selectable::currentTint() const {
  if (!IsInteractable()) return disabledColor;
  if (isPressed()) return pressedColor;
  return normalColor;
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  // A press counts as inside even if no enter event came first.
  pointerInside_ = true;
}

void Selectable::OnPointerUp(PointerEventData& /*e*/) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData& /*e*/) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData& /*e*/) { pointerInside_ = false; }

void Selectable::OnDisable() {
  // Both flags are cleared so that re-enabling starts unpressed.
  pointerDown_ = false;
  pointerInside_ = false;
}

}  // namespace engine
