/*
 * Keeps an on/off state and mirrors it in a graphic; SetIsOn updates both before it notifies
 * listeners, so they see the new state.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  ShowState();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  ShowState();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowState();
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

// Brings a graphic_ assigned without SetGraphic into line.
void Toggle::OnEnable() { ShowState(); }

void Toggle::ShowState() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

}  // namespace engine
