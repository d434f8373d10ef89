/*
 * Reads, writes and replays strokes, all held as world positions with times in seconds. Parse
 * accepts two JSON layouts and passes both to ReadPointList; the converters from recorded
 * trajectories and hint lines go through FromPositions, which derives the times from a frame rate.
 * For playback, Events turns the points into pointer events, and ToScriptedPointer adds the
 * conversion from world to screen.
 */
#include "game/drawing/stroke_file.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json_reader.h"
#include "engine/render/camera.h"
#include "engine/scene/ref.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/tool/mouse_trajectory_data.h"

namespace {

constexpr double kMaxTime = 3600.0;  // seconds

// Stops at the first bad entry; out may then hold the points before it, so callers drop the whole
// stroke. Timed points must not go back in time, though equal times pass. Untimed ones get index /
// frameRate: at 60 frames per second, entry 30 is at 0.5 s.
bool ReadPointList(engine::JsonReader& r, const nlohmann::json& list, bool timed, int frameRate,
                   std::vector<StrokeFile::Point>& out) {
  if (!r.Array(list)) return false;
  if (list.empty()) return r.Fail("a stroke needs at least one point");
  // Tested before the reserve, so the limit also bounds that allocation.
  if (list.size() > StrokeFile::kMaxPoints)
    return r.Fail(fmt::format("{} points, more than the {} a stroke may have", list.size(), StrokeFile::kMaxPoints));
  out.clear();
  out.reserve(list.size());
  const double limit = StrokeFile::kMaxCoordinate;
  for (size_t i = 0; i < list.size(); ++i) {
    engine::JsonReader::Scope item(r, i);
    const nlohmann::json& e = list[i];
    StrokeFile::Point p;
    if (!r.Object(e, "a point object")) return false;
    if (timed) {
      if (!r.KnownKeys(e, {"t", "x", "y"}) || !r.Required(e, "t", p.t, 0.0, kMaxTime)) return false;
      if (!out.empty() && p.t < out.back().t) {
        engine::JsonReader::Scope s(r, "t");
        return r.Fail(fmt::format("time {} is before the previous point's {}", p.t, out.back().t));
      }
    } else {
      if (!r.KnownKeys(e, {"x", "y"})) return false;
      p.t = static_cast<double>(i) / frameRate;
    }
    if (!r.Required(e, "x", p.position.x, -limit, limit) || !r.Required(e, "y", p.position.y, -limit, limit))
      return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace

// The key "positions" alone selects the recorder's layout, before "format" is looked at. A
// recorder file carries no level, so the stroke keeps its default one.
std::optional<StrokeFile> StrokeFile::Parse(std::string_view text, const std::string& source) {
  engine::JsonReader r(source);
  nlohmann::json j;
  if (!r.Parse(text, j) || !r.Object(j, "a stroke object")) return std::nullopt;
  StrokeFile stroke;
  if (j.contains("positions")) {
    // The finger-path recorder's file.
    if (!r.KnownKeys(j, {"positions", "recordTime", "pointCount"})) return std::nullopt;
    std::string recordTime;
    int64_t pointCount = 0;
    if (!r.Optional(j, "recordTime", recordTime) || !r.Optional(j, "pointCount", pointCount)) return std::nullopt;
    engine::JsonReader::Scope s(r, "positions");
    if (!ReadPointList(r, j["positions"], /*timed=*/false, kRecorderFrameRate, stroke.points)) return std::nullopt;
    // The contains test is needed because a missing pointCount leaves 0, which would differ from
    // any list that was accepted. A wrong count only warns; the positions themselves decide.
    if (j.contains("pointCount") && pointCount != static_cast<int64_t>(stroke.points.size()))
      r.Warn(fmt::format("pointCount {} but {} positions", pointCount, stroke.points.size()));
    return stroke;
  }
  if (!r.KnownKeys(j, {"format", "version", "level", "points"})) return std::nullopt;
  std::string format;
  int version = 0;
  if (!r.Required(j, "format", format)) return std::nullopt;
  // Checked before the version, so a file of another kind is reported as such and not as an
  // unsupported version.
  if (format != kFormat) {
    engine::JsonReader::Scope s(r, "format");
    r.Fail(fmt::format("'{}' is not a stroke file (\"{}\")", format, kFormat));
    return std::nullopt;
  }
  if (!r.Required(j, "version", version)) return std::nullopt;
  if (version != kVersion) {
    engine::JsonReader::Scope s(r, "version");
    r.Fail(fmt::format("version {} is not supported (this build reads version {})", version, kVersion));
    return std::nullopt;
  }
  if (!r.Optional(j, "level", stroke.level, 0, 1000000)) return std::nullopt;
  if (!j.contains("points")) {
    r.Fail("missing \"points\"");
    return std::nullopt;
  }
  engine::JsonReader::Scope s(r, "points");
  // The frame rate has no effect here, since timed points bring their own t.
  if (!ReadPointList(r, j["points"], /*timed=*/true, kRecorderFrameRate, stroke.points)) return std::nullopt;
  return stroke;
}

std::optional<StrokeFile> StrokeFile::Load(const std::filesystem::path& path) {
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) {
    engine::Log::Error("{}: the stroke file cannot be read", path.string());
    return std::nullopt;
  }
  return Parse(*text, path.string());
}

// Writes the timed layout even for a stroke that was read from a recorder file.
nlohmann::json StrokeFile::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  // The JSON library turns a braced list of pairs that start with strings into an object, so each
  // point becomes one with t, x and y.
  for (const Point& p : points) list.push_back({{"t", p.t}, {"x", p.position.x}, {"y", p.position.y}});
  return {{"format", kFormat}, {"version", kVersion}, {"level", level}, {"points", std::move(list)}};
}

bool StrokeFile::Save(const std::filesystem::path& path) const {
  if (!engine::Files::WriteTextAtomic(path, ToJson().dump(1) + "\n")) {
    engine::Log::Error("{}: the stroke could not be saved", path.string());
    return false;
  }
  return true;
}

// frameRate is a divisor and must be positive. Four positions at 60 frames per second get the
// times 0, 1/60, 2/60 and 0.05 s. The point limit is not applied here.
StrokeFile StrokeFile::FromPositions(const std::vector<engine::Vector2>& positions, int frameRate, int32_t level) {
  StrokeFile s;
  s.level = level;
  s.points.reserve(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) s.points.push_back({static_cast<double>(i) / frameRate, positions[i]});
  return s;
}

StrokeFile StrokeFile::FromTrajectory(const MouseTrajectoryData& data, int frameRate) {
  return FromPositions(data.positions, frameRate);
}

// Cuts each segment into equal steps no longer than spacing: a segment of length 1 with spacing
// 0.3 gives ceil(3.33) = 4 steps of 0.25.
StrokeFile StrokeFile::FromHintLine(const HintLineData2D& hint, float spacing, int frameRate, int32_t level) {
  std::vector<engine::Vector2> positions;
  // Keeps the division below valid when spacing is zero, negative or tiny.
  const float step = spacing > 0.001f ? spacing : 0.001f;
  for (const std::vector<engine::Vector2>& piece : hint.Trace()) {
    for (size_t i = 0; i + 1 < piece.size(); ++i) {
      const engine::Vector2 a = piece[i], b = piece[i + 1];
      // At least one step, so two coinciding points do not lead to a division by zero.
      const int n = std::max(1, static_cast<int>(std::ceil(engine::Vector2::Distance(a, b) / step)));
      // k = 0 is taken only for the very first point; within a piece it would repeat the end of
      // the segment before.
      for (int k = (positions.empty() ? 0 : 1); k <= n; ++k)
        positions.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
      if (positions.size() > kMaxPoints) break;
    }
  }
  // The break above leaves only the current piece, and a single segment can overshoot the limit,
  // so the exact cut is made here.
  if (positions.size() > kMaxPoints) positions.resize(kMaxPoints);
  return FromPositions(positions, frameRate, level);
}

// n points give n + 1 events: a press, n - 1 moves and a release. A single point becomes a press
// and a release at the same place.
std::vector<engine::PointerEvent> StrokeFile::Events(int frameRate) const {
  std::vector<engine::PointerEvent> events;
  if (points.empty()) return events;
  events.reserve(points.size() + 1);
  for (size_t i = 0; i < points.size(); ++i) {
    engine::PointerEvent e;
    e.time = points[i].t;
    e.type = i == 0 ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Move;
    e.position = points[i].position;
    e.world = true;
    events.push_back(e);
  }
  // Copying the last event keeps its position and world flag. The release comes one frame after
  // it: a last point at 1.0 s gives about 1.017 s at 60 frames per second.
  engine::PointerEvent up = events.back();
  up.type = engine::PointerEvent::Type::Up;
  up.time = points.back().t + 1.0 / frameRate;
  events.push_back(up);
  return events;
}

engine::ScriptedPointer StrokeFile::ToScriptedPointer(const engine::Camera& camera, int frameRate) const {
  engine::ScriptedPointer pointer(Events(frameRate));
  engine::Ref<const engine::Camera> ref(&camera);
  // The camera is read when a position is converted, not when the pointer is made, so later camera
  // changes count. If the camera has been destroyed, the world position passes through unchanged.
  pointer.SetWorldToScreen([ref](engine::Vector2 world) {
    const engine::Camera* c = ref.Get();
    if (!c) return world;
    const engine::Vector3 s = c->WorldToScreenPoint(engine::Vector3{world.x, world.y, 0.0f});
    return engine::Vector2{s.x, s.y};
  });
  return pointer;
}
