/*
 * Collects the buttons below a root: wiring includes inactive ones, pressing skips them and stops
 * at the first name match.
 */
#include "sdk/widgets/widget_buttons.h"

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

void WidgetButtons::Wire(engine::GameObject& root, std::function<void(const std::string&)> handler) {
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true)) {
    // The Ref lets a click do nothing once the button's object is gone.
    engine::Ref<engine::GameObject> go(&b->gameObject());
    b->onClick.AddListener([handler, go] {
      if (go) handler(go->name());
    });
  }
}

bool WidgetButtons::Press(engine::GameObject& root, const std::string& name) {
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(false)) {
    if (b->gameObject().name() == name) {
      b->Press();
      return true;
    }
  }
  return false;
}
