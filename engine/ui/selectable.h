// Selectable: the shared behaviour of Button and Toggle: an interactable flag (also
// switched off by a CanvasGroup above), a pressed state while the pointer holds it
// down and stays over it, and how that looks: the whole widget is tinted by state
// and, while pressed, drawn pressOffset canvas units lower, as a physical button
// pushed in (an Image with a depth edge keeps its edge in place, ART's press-down).
#pragma once

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_event_handlers.h"

namespace engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  /// Own flag, every CanvasGroup above, and active and enabled.
  bool IsInteractable() const;
  /// Held down with the pointer over it.
  bool isPressed() const { return pointerDown_ && pointerInside_ && IsInteractable(); }

  Color normalColor = Color::White();
  Color pressedColor{0.88f, 0.88f, 0.88f, 1.0f};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};
  /// How far a pressed button sinks, canvas units.
  float pressOffset = 8.0f;

  /// The multiplier for everything drawn below, by state.
  Color currentTint() const;
  /// Canvas units to draw the subtree lower by, by state.
  float currentPressOffset() const { return isPressed() ? pressOffset : 0.0f; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnDisable() override;

 protected:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
