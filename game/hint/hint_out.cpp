/*
 * Moves this object along the hint again and again until CurveBarrierStarted arrives. Start
 * launches Guide, which loads the level's hint if none was handed over, then repeatedly rebuilds
 * pathPoints and runs DoPath on a copy. StartShow ends the guide: it clears isNeedShow, stops both
 * routines and shrinks the pointer to nothing. _guide and _move are reset when their routines
 * finish or are stopped there, so a valid handle stands for a routine in progress.
 */
#include "game/hint/hint_out.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/assets/asset_loader.h"
#include "game/config/table_config.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/level_panel.h"

namespace {
engine::Vector3 Lift(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape its direction there.
engine::Vector3 CatmullRom(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}
}  // namespace

void HintOut::Start() {
  if (engine::Transform* t = transform().Find("Object")) moveObject = engine::Ref<engine::GameObject>(&t->gameObject());
  isNeedShow = true;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::CurveBarrierStarted, this, &HintOut::StartShow);
    _subscribed = true;
  }
  if (_guide.valid()) return;
  if (UIManager* ui = UIManager::Instance())
    if (auto* panel = ui->Get<LevelPanel>("LevelPanel")) panel->ShowTips();
  _guide = StartRoutine(Guide());
}

void HintOut::OnDestroy() {
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance())
    ec->Unsubscribe(CustomEventType::CurveBarrierStarted, this, &HintOut::StartShow);
}

void HintOut::GetPathPoints() {
  pathPoints.clear();
  if (!hintLineData) return;
  const HintLineData2D& data = *hintLineData;
  for (const LineSegment2D& piece : data.lineSegments) {
    if (!data.IsValid(piece)) continue;
    if (piece.type != SegmentType::Straight && piece.type != SegmentType::Bezier2 && piece.type != SegmentType::Bezier3)
      continue;
    const engine::Vector3 s = Lift(data.points[static_cast<size_t>(piece.startIndex)]);
    const engine::Vector3 e = Lift(data.points[static_cast<size_t>(piece.endIndex)]);
    if (pathPoints.empty()) {
      pathPoints.push_back(s);
    } else {
      const engine::Vector3 d = pathPoints.back() - s;
      // The squared distance is compared, so a start closer than about 0.00001 to the last point
      // counts as a joint and is not added twice.
      if (d.x * d.x + d.y * d.y + d.z * d.z >= 9.99999944e-11f) pathPoints.push_back(s);
    }
    if (piece.type == SegmentType::Straight) {
      pathPoints.push_back(e);
      continue;
    }
    // Counting starts at 1 because t = 0 is the start, which the list already holds; i = 10 gives
    // the end.
    for (int i = 1; i <= 10; ++i) pathPoints.push_back(Lift(data.Evaluate(piece, static_cast<float>(i) / 10.0f)));
  }
}

engine::Routine HintOut::Guide() {
  // Without a path of its own the guide walks the current level's hint.
  if (!hintLineData) {
    TableConfig* tables = TableConfig::Instance();
    GameManager* gm = GameManager::Instance();
    const cfg::Map* row = tables && gm ? tables->FindMap(gm->MapId()) : nullptr;
    if (row) {
      engine::AssetHandle hint =
          engine::AssetLoader::Instance().LoadAsync(HintLineData2D::AddressOf(row->HintLineData));
      co_await hint;
      if (hint.IsValid() && hint.asset()) hintLineData = HintLineData2D::FromAsset(*hint.asset());
      // FromAsset returns a hint with its own points and pieces, so the handle is no longer
      // needed. If the load failed, the loop below finds no path and moves nothing.
      hint.Release();
    }
  }
  while (isNeedShow) {
    co_await engine::WaitForSeconds(1.0f);
    if (!isNeedShow) break;
    GetPathPoints();
    // DoPath needs two points: with fewer, its unsigned piece arithmetic would wrap round.
    if (pathPoints.size() >= 2) {
      // By default a move takes 2 seconds of a 6 second cycle. A moveSpeed above duration + 1
      // would still be running here, and two moves would fight over the position.
      if (_move.valid()) StopRoutine(_move);
      _move = StartRoutine(DoPath(pathPoints));
    }
    co_await engine::WaitForSeconds(duration);
  }
  _guide = {};
}

engine::Routine HintOut::DoPath(std::vector<engine::Vector3> points) {
  _moving = true;
  const size_t pieces = points.size() - 1;
  // moveSpeed is the time in seconds for the whole path, so a larger value moves more slowly.
  for (float t = 0.0f; t < moveSpeed;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    // Linear in time over the pieces, Catmull-Rom through the points.
    const float u = std::clamp(moveSpeed > 0.0f ? t / moveSpeed : 1.0f, 0.0f, 1.0f) * static_cast<float>(pieces);
    // The whole part of u picks the piece and the rest is the position within it. With 4 pieces, u
    // = 2.5 gives piece 2 at 0.5; at the end u = 4 is held to piece 3 at 1.
    const size_t i = std::min(static_cast<size_t>(u), pieces - 1);
    const engine::Vector3 p0 = points[i == 0 ? 0 : i - 1];
    // The first and last pieces lack an outer neighbour, so the path's own end point stands in for
    // it.
    const engine::Vector3 p3 = points[std::min(i + 2, pieces)];
    transform().SetPosition(CatmullRom(p0, points[i], points[i + 1], p3, u - static_cast<float>(i)));
  }
  // With moveSpeed at zero or below the loop never runs, and this line alone places the object.
  transform().SetPosition(points.back());
  _moving = false;
  _move = {};
  engine::Log::Info("Path completed!");
}

void HintOut::StartShow(float) {
  isNeedShow = false;
  // A stopped routine does not reach its own closing lines, so the handles and _moving are reset
  // here.
  if (_guide.valid()) StopRoutine(_guide);
  _guide = {};
  if (_move.valid()) StopRoutine(_move);
  _move = {};
  _moving = false;
  if (moveObject) moveObject->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
}
