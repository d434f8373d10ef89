// Button: a Selectable that runs its onClick listeners once per click (press and
// release over the same button without dragging away into a scroll), only while
// interactable. Panels wire their handlers with onClick.AddListener.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  /// Clicks from code (autoplay, tests), honouring interactable.
  void Press();
};

}  // namespace engine
