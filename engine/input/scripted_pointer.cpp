#include "engine/input/scripted_pointer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

std::optional<ScriptedPointer> ScriptedPointer::FromJson(const std::string& text, const std::string& source) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("{}: not valid JSON: {}", source, e.what());
    return std::nullopt;
  }
  const bool world = j.value("space", std::string("world")) == "world";
  if (!j.contains("events") || !j["events"].is_array()) {
    Log::Error("{}: /events must be an array", source);
    return std::nullopt;
  }
  std::vector<PointerEvent> events;
  for (size_t i = 0; i < j["events"].size(); ++i) {
    const auto& e = j["events"][i];
    PointerEvent p;
    try {
      p.time = e.at("t").get<double>();
      const std::string type = e.at("type").get<std::string>();
      if (type == "down") p.type = PointerEvent::Type::Down;
      else if (type == "move") p.type = PointerEvent::Type::Move;
      else if (type == "up") p.type = PointerEvent::Type::Up;
      else throw std::invalid_argument("type must be down, move or up");
      p.position = {e.at("x").get<float>(), e.at("y").get<float>()};
    } catch (const std::exception& ex) {
      Log::Error("{}: /events/{}: {}", source, i, ex.what());
      return std::nullopt;
    }
    p.world = world;
    events.push_back(p);
  }
  return ScriptedPointer(std::move(events));
}

void ScriptedPointer::SetEvents(std::vector<PointerEvent> events) {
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
  while (next_ < events_.size() && events_[next_].time <= elapsed + 1e-6) {
    const PointerEvent& e = events_[next_++];
    Vector2 screen = e.position;
    if (e.world) {
      if (!worldToScreen_) {
        Log::Warning("scripted pointer: an event in world units without a world-to-screen converter is skipped");
        continue;
      }
      screen = worldToScreen_(e.position);
    }
    switch (e.type) {
      case PointerEvent::Type::Down: Input::PushPointerDown(screen); break;
      case PointerEvent::Type::Move: Input::PushPointerMove(screen); break;
      case PointerEvent::Type::Up: Input::PushPointerUp(screen); break;
    }
    ++pushed;
  }
  return pushed;
}

}  // namespace engine
