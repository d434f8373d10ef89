/*
 * Reads a pointer stroke from JSON and replays it into Input by time. FromJson gives up at the
 * first fault it can't accept, so a stroke is never half loaded. Start sets the time from which
 * event times count, and Advance then pushes each event that has fallen due, in order. SetEvents
 * rewinds and stops the replay, so Start must be called again after it.
 */
#include "engine/input/scripted_pointer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/json_reader.h"

namespace engine {

std::optional<ScriptedPointer> ScriptedPointer::FromJson(const std::string& text, const std::string& source) {
  JsonReader r(source);
  nlohmann::json j;
  if (!r.Parse(text, j) || !r.Object(j, "a stroke object {\"space\", \"events\"}")) return std::nullopt;
  // The result is ignored here, so an unknown key at the top level doesn't reject the stroke; in
  // an event it does.
  r.KnownKeys(j, {"space", "events"}, /*warnOnly=*/true);
  std::string space = "world";
  if (!r.Optional(j, "space", space)) return std::nullopt;
  if (space != "world" && space != "screen") {
    JsonReader::Scope scope(r, "space");
    r.Fail(fmt::format("'{}' is neither \"world\" nor \"screen\"", space));
    return std::nullopt;
  }
  auto list = j.find("events");
  if (list == j.end()) {
    r.Fail("missing \"events\"");
    return std::nullopt;
  }
  JsonReader::Scope listScope(r, "events");
  if (!r.Array(*list)) return std::nullopt;
  std::vector<PointerEvent> events;
  for (size_t i = 0; i < list->size(); ++i) {
    JsonReader::Scope item(r, i);
    const auto& e = (*list)[i];
    PointerEvent p;
    std::string type;
    if (!r.Object(e) || !r.KnownKeys(e, {"t", "type", "x", "y"}) || !r.Required(e, "t", p.time, 0.0, 1e6) ||
        !r.Required(e, "type", type) || !r.Required(e, "x", p.position.x) || !r.Required(e, "y", p.position.y))
      return std::nullopt;
    if (type == "down") {
      p.type = PointerEvent::Type::Down;
    } else if (type == "move") {
      p.type = PointerEvent::Type::Move;
    } else if (type == "up") {
      p.type = PointerEvent::Type::Up;
    } else {
      JsonReader::Scope scope(r, "type");
      r.Fail(fmt::format("'{}' is not down, move or up", type));
      return std::nullopt;
    }
    // The space is chosen once for the whole stroke, not for each event.
    p.world = space == "world";
    events.push_back(p);
  }
  return ScriptedPointer(std::move(events));
}

void ScriptedPointer::SetEvents(std::vector<PointerEvent> events) {
  // Stable, so a down and an up with equal times keep their given order.
  std::stable_sort(events.begin(), events.end(),
                   [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
  next_ = 0;
  started_ = false;
}

void ScriptedPointer::Start(double now) {
  startTime_ = now;
  next_ = 0;
  started_ = true;
}

int ScriptedPointer::Advance(double now) {
  if (!started_) return 0;
  int pushed = 0;
  const double elapsed = now - startTime_;
  // The small tolerance absorbs rounding: an event at 0.1 goes out at 0.0999995. After a long
  // frame, all overdue events go out in one call.
  while (next_ < events_.size() && events_[next_].time <= elapsed + 1e-6) {
    // next_ moves on before the conversion, so a skipped event isn't tried again, nor counted in
    // the result.
    const PointerEvent& e = events_[next_++];
    Vector2 screen = e.position;
    if (e.world) {
      if (!worldToScreen_) {
        Log::Warning("scripted pointer: an event in world units without a world-to-screen converter is skipped");
        continue;
      }
      // Converted when the event falls due, not when the stroke is loaded, so the converter's
      // state at that moment counts.
      screen = worldToScreen_(e.position);
    }
    switch (e.type) {
      case PointerEvent::Type::Down:
        Input::PushPointerDown(screen);
        break;
      case PointerEvent::Type::Move:
        Input::PushPointerMove(screen);
        break;
      case PointerEvent::Type::Up:
        Input::PushPointerUp(screen);
        break;
      case PointerEvent::Type::Scroll:
        Input::PushScroll(screen, e.scrollDelta);
        break;
    }
    ++pushed;
  }
  return pushed;
}

}  // namespace engine
