// Toggle: an on/off Selectable (music, vibration). A click flips isOn and runs the
// onValueChanged listeners with the new value; SetIsOnWithoutNotify changes it from
// code without them. The optional graphic (a check mark) is enabled exactly while on.
#pragma once

#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

void RegisterUiComponents();

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Sets the value; listeners run when it changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  friend void RegisterUiComponents();
  void ShowState();
  bool isOn_ = true;
  Ref<Graphic> graphic_;
};

}  // namespace engine
