// Replays a stroke: a list of timed pointer events (down, move, up) at screen
// positions, or at world positions turned into screen positions by a converter the
// caller gives (the main camera's world-to-screen). Used by tests, the autoplay demo
// and `bathline play LEVEL --stroke FILE`. Events go through Input's Push* calls, so
// the game reads exactly what a real press, drag and release would give.
//
// Times are seconds of unscaled time since Start; each frame (InputSystem, before
// Input::BeginFrame) every event due by then is pushed, in order.
//
// Stroke file (JSON): {"space": "world" | "screen", "events": [{"t": 0.0, "type":
// "down" | "move" | "up", "x": 1.5, "y": -2.0}, ...]}; events are sorted by t.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/pointer_event.h"
#include "engine/math/vector2.h"

namespace engine {

class ScriptedPointer {
 public:
  using WorldToScreen = std::function<Vector2(Vector2 world)>;

  ScriptedPointer() = default;
  explicit ScriptedPointer(std::vector<PointerEvent> events) { SetEvents(std::move(events)); }

  /// Parses a stroke file's text; nullopt (and an error logged naming source) when invalid.
  static std::optional<ScriptedPointer> FromJson(const std::string& text, const std::string& source);

  void SetEvents(std::vector<PointerEvent> events);
  const std::vector<PointerEvent>& events() const { return events_; }
  /// Needed for events in world units; without it they are skipped with a warning.
  void SetWorldToScreen(WorldToScreen converter) { worldToScreen_ = std::move(converter); }

  /// Starts the replay at the given unscaled time (seconds).
  void Start(double now);
  /// Pushes the events due by now; returns how many were pushed.
  int Advance(double now);
  bool playing() const { return started_ && next_ < events_.size(); }
  bool finished() const { return started_ && next_ >= events_.size(); }

 private:
  std::vector<PointerEvent> events_;
  WorldToScreen worldToScreen_;
  double startTime_ = 0.0;
  size_t next_ = 0;
  bool started_ = false;
};

}  // namespace engine
