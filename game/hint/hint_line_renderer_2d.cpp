/*
 * Turns a hint into dash objects parented to this one. Start and UpdateHintLines lead to
 * RenderHintLines, which destroys the old dashes, resets the phase and hands each valid piece to
 * CreateDashedLine or CreateBezierSegment. Both return a phase that is passed to the next piece,
 * and both build through CreateDash, which records each line in _lineRenderers. ClearLine and
 * SetVisible work from that list alone, so a dash must be in it to be hidden or removed.
 */
#include "game/hint/hint_line_renderer_2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/render/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace {
engine::Vector3 Lift(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }

engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }

engine::Vector3 Quadratic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t) {
  const float u = 1.0f - t;
  return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

engine::Vector3 Cubic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float t) {
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

float Length(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Finds the point at distance target along a polyline by walking its chord lengths. With lengths 1
// and 2 and target 2, the first chord is passed and u = (2 - 1) / 2 = 0.5 lands halfway along the
// second. It needs at least one point and exactly one length fewer than points; a target beyond
// the total gives the last point.
engine::Vector3 PointOnCurve(const std::vector<engine::Vector3>& points, const std::vector<float>& lengths,
                             float target) {
  float accumulated = 0.0f;
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (target <= accumulated + lengths[i]) {
      // Coinciding samples make a chord of length zero, which must not be a divisor; its start is
      // used instead.
      const float u = lengths[i] > 0.0f ? std::clamp((target - accumulated) / lengths[i], 0.0f, 1.0f) : 0.0f;
      return Lerp(points[i], points[i + 1], u);
    }
    accumulated += lengths[i];
  }
  return points.back();
}
}  // namespace

void HintLineRenderer2D::Start() {
  // Only a hint set in the template: one handed over before this first frame is drawn
  // already (and may have been cleared since).
  if (hintLineData && !_drawn) RenderHintLines();
}

void HintLineRenderer2D::UpdateHintLines(HintLineData2D newData) {
  hintLineData = std::move(newData);
  RenderHintLines();
}

void HintLineRenderer2D::ClearLine() {
  // At once, so that a redraw in the same frame never overlaps the old dashes.
  for (auto& line : _lineRenderers)
    if (line) scene().DestroyImmediate(&line->gameObject());
  _lineRenderers.clear();
}

// Acts on the dashes that exist now. The choice is not stored, so a redraw does not carry it over
// to the new dashes.
void HintLineRenderer2D::SetVisible(bool visible) {
  for (auto& line : _lineRenderers)
    if (line) line->SetEnabled(visible);
}

void HintLineRenderer2D::RenderHintLines() {
  _drawn = true;
  ClearLine();
  // Every redraw starts at phase zero; otherwise the phase left by the previous drawing would
  // shift the dashes.
  globalDashOffset = 0.0f;
  if (!hintLineData) return;
  const HintLineData2D& data = *hintLineData;
  for (const LineSegment2D& piece : data.lineSegments) {
    if (!data.IsValid(piece)) continue;
    const engine::Vector3 s = Lift(data.points[static_cast<size_t>(piece.startIndex)]);
    const engine::Vector3 e = Lift(data.points[static_cast<size_t>(piece.endIndex)]);
    switch (piece.type) {
      case SegmentType::Straight:
        globalDashOffset = CreateDashedLine(s, e, false, globalDashOffset);
        break;
      case SegmentType::Bezier2:
        // The stored offsets become positions here, by the same rule as in
        // HintLineData2D::Evaluate. The empty second control point is not used for a quadratic
        // curve.
        globalDashOffset =
            CreateBezierSegment(s, s + Lift(piece.bezierControlPoint), {}, e, false, piece.type, globalDashOffset);
        break;
      case SegmentType::Bezier3:
        globalDashOffset =
            CreateBezierSegment(s, s + Lift(piece.bezierControlPoint1), e + Lift(piece.bezierControlPoint2), e, false,
                                piece.type, globalDashOffset);
        break;
      default:
        break;
    }
  }
}

void HintLineRenderer2D::CreateDash(int number, engine::Vector3 a, engine::Vector3 b) {
  engine::GameObject* go = scene().CreateGameObject(fmt::format("HintLine2D_Dash_{}", number));
  go->transform().SetParent(&transform(), false);
  go->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  auto* line = go->AddComponent<engine::LineRenderer>();
  // The end points are world coordinates already, so the parent's position must not be added to
  // them.
  line->useWorldSpace = true;
  line->SetColor(disconnectedColor);
  // The fallback equals the default thickness of HintLineData2D and applies when a dash is made
  // while no hint is set.
  line->SetWidth(hintLineData ? hintLineData->lineThickness : 0.1f);
  line->numCapVertices = 4;  // round ends, as every line of the game
  line->SetPositions({a, b});
  line->SetSortingLayerName("UI");
  line->SetSortingOrder(10);
  _lineRenderers.emplace_back(line);
}

// The first dash starts at dashOffset modulo the period. With dashes of 0.5, gaps of 0.3, a length
// of 2 and phase 0, dashes cover 0 to 0.5, 0.8 to 1.3 and 1.6 to 2, the last cut off at the end,
// and the result is 2 mod 0.8 = 0.4.
float HintLineRenderer2D::CreateDashedLine(engine::Vector3 start, engine::Vector3 end, bool, float dashOffset) {
  const float length = Length(end - start);
  // The threshold avoids dividing by a length of zero when both ends coincide.
  const engine::Vector3 direction = length > 0.00001f ? (end - start) * (1.0f / length) : engine::Vector3{};
  const float period = dashLength + gapLength;
  if (period <= 0.0f) return 0.0f;  // a broken setting draws nothing rather than loop
  float d = std::fmod(dashOffset, period);
  for (int n = 0; d < length; ++n) {
    const float e = std::min(length, d + dashLength);
    CreateDash(n, start + direction * d, start + direction * e);
    d = e + gapLength;
  }
  return std::fmod(length + dashOffset, period);
}

float HintLineRenderer2D::CreateBezierSegment(engine::Vector3 start, engine::Vector3 control1, engine::Vector3 control2,
                                              engine::Vector3 end, bool, SegmentType curveType, float dashOffset) {
  // Two samples are the least that work: the step of t divides by samples - 1.
  const int samples = std::max(resolution, 2);
  std::vector<engine::Vector3> points;
  points.reserve(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(samples - 1);
    points.push_back(curveType == SegmentType::Bezier3 ? Cubic(start, control1, control2, end, t)
                                                       : Quadratic(start, control1, end, t));
  }
  std::vector<float> lengths;
  float total = 0.0f;
  // Equal steps of t cover unequal distances on a curve, so dashes are placed by summed chord
  // length; placed by t they would vary in size.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    lengths.push_back(Length(points[i + 1] - points[i]));
    total += lengths.back();
  }
  const float period = dashLength + gapLength;
  if (period <= 0.0f) return 0.0f;
  float d = std::fmod(dashOffset, period);
  for (int n = 0; d < total; ++n) {
    const float e = std::min(total, d + dashLength);
    // Each dash is one straight line between two points of the curve, so long dashes cut across
    // tight bends.
    CreateDash(n, PointOnCurve(points, lengths, d), PointOnCurve(points, lengths, e));
    d = e + gapLength;
  }
  // The pattern runs on into the next piece, as after a straight piece.
  return std::fmod(total + dashOffset, period);
}
