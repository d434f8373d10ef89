/*
 * Holds the edits, the curve evaluation and the JSON round trip of a hint. Reading runs from
 * FromAsset through FromJson to the point and type helpers, which share one JsonReader and stop at
 * the first error. Pieces refer to points by index, so RemovePoint renumbers them, while
 * ConnectPoints and FromJson store indices unchecked. IsValid is therefore the gate before
 * Evaluate, which indexes points directly.
 */
#include "game/hint/hint_line_data_2d.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/assets/asset.h"
#include "engine/io/json_reader.h"

namespace {

// Hints are drawn inside a level's view; anything farther out is a broken asset.
constexpr double kMaxCoordinate = 1.0e4;

bool ReadPoint(const nlohmann::json& j, engine::JsonReader& r, engine::Vector2& out) {
  if (!j.is_array() || j.size() != 2) return r.Expected("a point [x, y]", j);
  // Both coordinates go into a local first, so a failure in either leaves out as it was.
  engine::Vector2 p;
  {
    engine::JsonReader::Scope s(r, size_t{0});
    if (!r.Read(j[0], p.x, -kMaxCoordinate, kMaxCoordinate)) return false;
  }
  {
    engine::JsonReader::Scope s(r, size_t{1});
    if (!r.Read(j[1], p.y, -kMaxCoordinate, kMaxCoordinate)) return false;
  }
  out = p;
  return true;
}

// A missing key counts as success and leaves out at its default; a key that is present must hold a
// well-formed point.
bool ReadOptionalPoint(const nlohmann::json& obj, std::string_view key, engine::JsonReader& r, engine::Vector2& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  engine::JsonReader::Scope s(r, key);
  return ReadPoint(*it, r, out);
}

bool ReadType(const nlohmann::json& obj, engine::JsonReader& r, SegmentType& out) {
  auto it = obj.find("type");
  if (it == obj.end()) return true;
  engine::JsonReader::Scope s(r, "type");
  if (it->is_string()) {
    const std::string name = it->get<std::string>();
    if (name == "Straight")
      out = SegmentType::Straight;
    else if (name == "Bezier2")
      out = SegmentType::Bezier2;
    else if (name == "Bezier3")
      out = SegmentType::Bezier3;
    else
      return r.Fail(fmt::format("'{}' is not Straight, Bezier2 or Bezier3", name));
    return true;
  }
  int32_t value = 0;
  // The limits 0 to 2 keep the cast below within the three types, and ToJson later uses the same
  // number as an index into its three names.
  if (!r.Read(*it, value, 0, 2)) return false;
  out = static_cast<SegmentType>(value);
  return true;
}

nlohmann::json PointJson(engine::Vector2 p) { return nlohmann::json::array({p.x, p.y}); }

}  // namespace

void HintLineData2D::AddPoint(engine::Vector2 position) { points.push_back(position); }

void HintLineData2D::RemovePoint(int index) {
  if (index < 0 || index >= static_cast<int>(points.size())) return;
  points.erase(points.begin() + index);
  // Pieces on the removed point go first, so the shift below meets only indices that differ from
  // it. Removing point 1 of 4 drops a piece 0-1 and turns a piece 2-3 into 1-2.
  std::erase_if(lineSegments, [index](const LineSegment2D& s) { return s.startIndex == index || s.endIndex == index; });
  for (LineSegment2D& s : lineSegments) {
    if (s.startIndex > index) --s.startIndex;
    if (s.endIndex > index) --s.endIndex;
  }
}

// The indices are stored as given, even if no such point exists; Trace then leaves the piece out.
void HintLineData2D::ConnectPoints(int startIndex, int endIndex) {
  LineSegment2D s;
  s.startIndex = startIndex;
  s.endIndex = endIndex;
  s.connected = true;
  lineSegments.push_back(s);
}

void HintLineData2D::ToggleConnection(int segmentIndex) {
  if (segmentIndex < 0 || segmentIndex >= static_cast<int>(lineSegments.size())) return;
  lineSegments[static_cast<size_t>(segmentIndex)].connected =
      !lineSegments[static_cast<size_t>(segmentIndex)].connected;
}

bool HintLineData2D::IsValid(const LineSegment2D& s) const {
  const int n = static_cast<int>(points.size());
  return s.startIndex >= 0 && s.startIndex < n && s.endIndex >= 0 && s.endIndex < n;
}

// Control points are stored as offsets, not positions: bezierControlPoint and bezierControlPoint1
// from the start, bezierControlPoint2 from the end. For a Bezier2 from [-2, 1] to [2, 1] with
// offset [2, -2], c is [0, -1], and t = 0.5 gives a quarter of a, half of c and a quarter of e,
// which is [0, 0].
engine::Vector2 HintLineData2D::Evaluate(const LineSegment2D& s, float t) const {
  const engine::Vector2 a = points[static_cast<size_t>(s.startIndex)];
  const engine::Vector2 e = points[static_cast<size_t>(s.endIndex)];
  const float u = 1.0f - t;
  switch (s.type) {
    case SegmentType::Bezier2: {
      const engine::Vector2 c = a + s.bezierControlPoint;
      return a * (u * u) + c * (2.0f * u * t) + e * (t * t);
    }
    case SegmentType::Bezier3: {
      const engine::Vector2 c1 = a + s.bezierControlPoint1;
      const engine::Vector2 c2 = e + s.bezierControlPoint2;
      return a * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + e * (t * t * t);
    }
    case SegmentType::Straight:
      break;
  }
  return a + (e - a) * t;
}

std::vector<std::vector<engine::Vector2>> HintLineData2D::Trace(int samplesPerCurve) const {
  std::vector<std::vector<engine::Vector2>> strokes;
  // At least one step, because the curve branch divides by samples.
  const int samples = samplesPerCurve < 1 ? 1 : samplesPerCurve;
  for (const LineSegment2D& s : lineSegments) {
    if (!IsValid(s)) continue;
    std::vector<engine::Vector2> line;
    if (s.type == SegmentType::Straight) {
      line = {Evaluate(s, 0.0f), Evaluate(s, 1.0f)};
    } else {
      line.reserve(static_cast<size_t>(samples) + 1);
      // The bound is inclusive: 24 samples give 25 points, the last at t = 1, so the polyline
      // reaches the end point.
      for (int i = 0; i <= samples; ++i)
        line.push_back(Evaluate(s, static_cast<float>(i) / static_cast<float>(samples)));
    }
    strokes.push_back(std::move(line));
  }
  return strokes;
}

std::optional<HintLineData2D> HintLineData2D::FromJson(const nlohmann::json& j, engine::JsonReader& r) {
  if (!r.Object(j, "a hint line object") || !r.KnownKeys(j, {"levelNumber", "lineThickness", "points", "lineSegments"}))
    return std::nullopt;
  // Everything is gathered in this local and returned only at the end, so an error in one entry
  // rejects the whole hint instead of giving a partial one.
  HintLineData2D data;
  if (!r.Optional(j, "levelNumber", data.levelNumber) || !r.Optional(j, "lineThickness", data.lineThickness, 0.0, 10.0))
    return std::nullopt;
  if (auto it = j.find("points"); it != j.end()) {
    engine::JsonReader::Scope s(r, "points");
    if (!r.Array(*it)) return std::nullopt;
    for (size_t i = 0; i < it->size(); ++i) {
      engine::JsonReader::Scope item(r, i);
      engine::Vector2 p;
      if (!ReadPoint((*it)[i], r, p)) return std::nullopt;
      data.points.push_back(p);
    }
  }
  if (auto it = j.find("lineSegments"); it != j.end()) {
    engine::JsonReader::Scope s(r, "lineSegments");
    if (!r.Array(*it)) return std::nullopt;
    for (size_t i = 0; i < it->size(); ++i) {
      engine::JsonReader::Scope item(r, i);
      const nlohmann::json& e = (*it)[i];
      // Keys absent from the entry leave the defaults of LineSegment2D in place.
      LineSegment2D seg;
      if (!r.Object(e, "a line segment object") ||
          !r.KnownKeys(e, {"startIndex", "endIndex", "connected", "minLineLength", "type", "bezierControlPoint",
                           "bezierControlPoint1", "bezierControlPoint2"}) ||
          !r.Optional(e, "startIndex", seg.startIndex) || !r.Optional(e, "endIndex", seg.endIndex) ||
          !r.Optional(e, "connected", seg.connected) || !r.Optional(e, "minLineLength", seg.minLineLength) ||
          !ReadType(e, r, seg.type) || !ReadOptionalPoint(e, "bezierControlPoint", r, seg.bezierControlPoint) ||
          !ReadOptionalPoint(e, "bezierControlPoint1", r, seg.bezierControlPoint1) ||
          !ReadOptionalPoint(e, "bezierControlPoint2", r, seg.bezierControlPoint2))
        return std::nullopt;
      data.lineSegments.push_back(seg);
    }
  }
  return data;
}

std::optional<HintLineData2D> HintLineData2D::FromAsset(const engine::Asset& asset) {
  engine::JsonReader r(asset.file);
  return FromJson(asset.json, r);
}

std::string HintLineData2D::AddressOf(const std::string& hintLineData) {
  return "Assets/Script/tool/LineCreator/holder/" + hintLineData + ".asset";
}

nlohmann::json HintLineData2D::ToJson() const {
  // The numeric value of SegmentType indexes this array, so its order must match the enum. A new
  // type needs an entry here as well as a name and a higher limit in ReadType.
  static const char* kTypes[] = {"Straight", "Bezier2", "Bezier3"};
  nlohmann::json j = nlohmann::json::object();
  j["levelNumber"] = levelNumber;
  j["lineThickness"] = lineThickness;
  j["points"] = nlohmann::json::array();
  for (engine::Vector2 p : points) j["points"].push_back(PointJson(p));
  j["lineSegments"] = nlohmann::json::array();
  for (const LineSegment2D& s : lineSegments) {
    nlohmann::json e = {{"startIndex", s.startIndex},
                        {"endIndex", s.endIndex},
                        {"connected", s.connected},
                        {"minLineLength", s.minLineLength},
                        {"type", kTypes[static_cast<int>(s.type)]}};
    // Only the control points the type uses are written, so offsets set for another type are lost
    // in a save and load.
    if (s.type == SegmentType::Bezier2) e["bezierControlPoint"] = PointJson(s.bezierControlPoint);
    if (s.type == SegmentType::Bezier3) {
      e["bezierControlPoint1"] = PointJson(s.bezierControlPoint1);
      e["bezierControlPoint2"] = PointJson(s.bezierControlPoint2);
    }
    j["lineSegments"].push_back(std::move(e));
  }
  return j;
}
