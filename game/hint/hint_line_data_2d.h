// HintLineData2D: a level's hint, a drawing of a solution path in world coordinates:
// anchor points joined by pieces (straight, quadratic or cubic Bezier), drawn dashed
// by the hint renderer and walked by the hint playback. One JSON data asset per level
// under assets/hints/, loaded by the address "Assets/Script/tool/LineCreator/holder/"
// + the level table's HintLineData + ".asset". A piece whose index lies outside
// points is skipped by every reader (Trace here, the renderer, playback).
//
// Asset form (keys as the fields; lineSegments entries as LineSegment2D, type by
// name or value, control points as [x, y]):
//   {"levelNumber": 1, "lineThickness": 0.1, "points": [[-2, 1], [2, 1]],
//    "lineSegments": [{"startIndex": 0, "endIndex": 1, "type": "Bezier2",
//                      "bezierControlPoint": [2, -2]}]}
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "game/hint/line_segment_2d.h"

namespace engine {
struct Asset;
class JsonReader;
}  // namespace engine

class HintLineData2D {
 public:
  int32_t levelNumber = 1;
  /// Width of every drawn dash, world units.
  float lineThickness = 0.1f;
  std::vector<engine::Vector2> points;
  std::vector<LineSegment2D> lineSegments;

  // Authoring operations.
  void AddPoint(engine::Vector2 position);
  /// Removes the point and every piece using it; later indices move down by one so
  /// the remaining pieces keep their points. An index out of range changes nothing.
  void RemovePoint(int index);
  /// Appends a connected straight piece between two points.
  void ConnectPoints(int startIndex, int endIndex);
  /// Flips a piece's connected flag; an index out of range changes nothing.
  void ToggleConnection(int segmentIndex);

  /// Whether both indices of the piece name points.
  bool IsValid(const LineSegment2D& segment) const;
  /// The point of a piece at t in 0..1 (its straight line or Bezier curve). The piece
  /// must be valid.
  engine::Vector2 Evaluate(const LineSegment2D& segment, float t) const;
  /// Each valid piece as a polyline of samples + 1 points (straight pieces: its two
  /// ends), in drawing order; invalid pieces are left out.
  std::vector<std::vector<engine::Vector2>> Trace(int samplesPerCurve = 24) const;

  /// Reads the asset form; nullopt with the error (file and JSON path) recorded in the
  /// reader. Indices are not checked against points (readers skip bad pieces).
  static std::optional<HintLineData2D> FromJson(const nlohmann::json& j, engine::JsonReader& reader);
  /// A loaded hint asset (the hint pop-up's load by address); nullopt with the error,
  /// naming the asset's file, logged.
  static std::optional<HintLineData2D> FromAsset(const engine::Asset& asset);
  /// The address of the hint named by a level table row's HintLineData.
  static std::string AddressOf(const std::string& hintLineData);
  nlohmann::json ToJson() const;
};
