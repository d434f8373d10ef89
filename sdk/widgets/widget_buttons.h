// Wires every button under a widget to one handler that receives the pressed button's
// object name, the way the layer's widgets dispatch their clicks.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

class WidgetButtons {
 public:
  static void Wire(engine::GameObject& root, std::function<void(const std::string& name)> handler);
  /// Presses the active, interactable button with this name under root (tests, autoplay);
  /// false when there is none.
  static bool Press(engine::GameObject& root, const std::string& name);
};
