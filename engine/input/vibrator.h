// Vibrator: a short rumble on the first device that can give one: a game controller's
// rumble motors or, failing that, an SDL haptic device. Desktop machines mostly have
// neither; Rumble then does nothing and says so by returning false. The SDL game
// controller and haptic subsystems are started on the first call.
#pragma once

namespace engine {

class Vibrator {
 public:
  /// Rumbles for `seconds` at `intensity` (0..1) without blocking; false when no
  /// device can rumble.
  static bool Rumble(float seconds, float intensity);
  /// Whether a device that can rumble is present (checked on every call).
  static bool Available();
};

}  // namespace engine
