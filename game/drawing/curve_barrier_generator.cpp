/*
 * Turns a pointer stroke into a physics barrier. HandleInput samples the pointer into _rawPoints
 * and mirrors the points in the live line; the end of the stroke, by release or by Cancle, runs
 * CancelDrawing, which builds a barrier if the stroke is long enough. GenerateBarrier thins the
 * points, takes an object from the pool, configures it and then activates it. From then on
 * isDrawed blocks input until a reset: FullReset clears the stroke only, while ClearRawPoints also
 * sends the barriers back to the pool.
 */
#include "game/drawing/curve_barrier_generator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/drawing/barrier_line_renderer.h"
#include "game/drawing/barrier_physics_controller.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"

using engine::Vector2;

namespace {

void Publish(CustomEventType type) {
  if (EventCenter* events = EventCenter::Instance()) events->TriggerEvent(type, 0.0f);
}

// Sums the segments: (0,0), (3,4), (3,5) give 5 + 1 = 6. Fewer than two points give 0.
float StrokeLength(const std::vector<Vector2>& points) {
  float length = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) length += Vector2::Distance(points[i - 1], points[i]);
  return length;
}

}  // namespace

// Objects that no longer exist are left out, so the result can be shorter than the pool.
std::vector<engine::GameObject*> CurveBarrierGenerator::barrierPool() const {
  std::vector<engine::GameObject*> out;
  for (const auto& ref : _barrierPool) {
    if (engine::GameObject* go = ref.Get()) out.push_back(go);
  }
  return out;
}

void CurveBarrierGenerator::OnEnable() { FullReset(); }

void CurveBarrierGenerator::Start() {
  FullReset();
  // The three named layers block drawing whatever collisionLayer selects.
  _obstacleMask = collisionLayer.bits | engine::Layers::GetMask({"Player", "BanArea", "Default"});
  _mainCamera = engine::Camera::main();
  // Looked up, not made: a line drawn outside the game must not start one.
  _gameManager = scene().FindObjectOfType<GameManager>();
  engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
  if (!line) line = gameObject().AddComponent<BarrierLineRenderer>();
  _lineRenderer = line;
  line->useWorldSpace = true;
  SetupLine(*line);
  line->SetPositionCount(0);
  if (!barrierPhysicsMaterial) barrierPhysicsMaterial = engine::PhysicsMaterial2D::Create("BarrierPhysics", 0.0f, 0.1f);
  // Filled last, because MakeBarrierObject copies its sorting from _lineRenderer, which must be
  // set by now.
  for (int i = 0; i < _poolSize; ++i) _barrierPool.emplace_back(MakeBarrierObject());
}

void CurveBarrierGenerator::Update() {
  if (!isDrawed && !IsPaused()) HandleInput();
}

bool CurveBarrierGenerator::IsPaused() const {
  if (const GameManager* game = _gameManager.Get()) return game->CurrentState() == GameState::PAUSED;
  // Without a game (the drawing sandbox, tools) a paused clock stands for the state.
  return engine::Time::timeScale() == 0.0f;
}

void CurveBarrierGenerator::HandleInput() {
  const int64_t frame = engine::Time::frameCount();
  // A second call in the same frame returns at once, so one press or release is not handled twice.
  if (frame == _lastProcessedFrame) return;
  _lastProcessedFrame = frame;

  const engine::Vector3 screen3 = engine::Input::mousePosition();
  const Vector2 screen{screen3.x, screen3.y};
  if (engine::Input::GetMouseButtonDown(0)) {
    _touchStartedOnUI = IsPointerOverUI(screen);
    _isValidTouch = !_touchStartedOnUI;
    const Vector2 p = PointerWorld();
    // A press on an obstacle is refused even away from the UI. _isValidTouch then stays false
    // until the next press, so sliding off the obstacle with the button held draws nothing.
    if (IsObstacle(p)) {
      _isValidTouch = false;
      engine::Log::Info("Touch started on UI, ignoring");
    } else if (_isValidTouch) {
      // A freeze left over from an earlier stroke must not cut this one.
      _isOut = false;
      _rawPoints.clear();
      AddPoint(p);
      _lastRecordedPoint = p;
    } else {
      engine::Log::Info("Touch started on UI, ignoring");
    }
  }
  if (!_isValidTouch || IsPaused()) return;

  // The flag is true while the event is still to be sent; clearing it keeps the later frames of
  // the stroke from sending it again.
  if (eventAnouced) {
    Publish(CustomEventType::CurveBarrierStarted);
    eventAnouced = false;
  }

  if (engine::Input::GetMouseButton(0)) {
    const Vector2 p = PointerWorld();
    // Compares squares to save a root: with a sampling distance of 0.1, a move of 0.05 gives
    // 0.0025 against 0.01 and records no point.
    if ((p - _lastRecordedPoint).SqrMagnitude() > pointSamplingDistance * pointSamplingDistance) {
      if (IsObstacle(p)) {
        // Only the first blocked position is kept. It marks where the stroke was interrupted, and
        // the pointer has to come back near it to go on.
        if (!_isOut) _outPosisiont = p;
        _isOut = true;
        ShowTail(std::nullopt);
        return;
      }
      if (_isOut) {
        // Coming out of the obstacle within _backRadio of that mark resumes the stroke; coming out
        // farther away ends it, so a line cannot be continued on the far side of an obstacle. The
        // resuming frame records no point itself, sampling goes on with the next one.
        if (!((p - _outPosisiont).SqrMagnitude() < _backRadio * _backRadio)) {
          Cancle();
          return;
        }
        _isOut = false;
        ShowTail(std::nullopt);
        return;
      }
      AddPoint(p);
      _lastRecordedPoint = p;
    } else if (!_isOut) {
      // Between samples the live line still reaches the pointer, so it never trails
      // the finger by up to a sampling distance.
      ShowTail(p);
    }
  }

  // CurveBarrierGenerated goes out even when the stroke was too short for a barrier. It follows
  // CancelDrawing, so its handlers find isDrawed set and a new barrier, if there is one, already
  // active.
  if (engine::Input::GetMouseButtonUp(0)) {
    if (_isValidTouch) {
      CancelDrawing();
      Publish(CustomEventType::CurveBarrierGenerated);
    }
    _isValidTouch = false;
    _touchStartedOnUI = false;
  }
}

// Only hits on the layer "UI" count; other objects the raycast returns do not stop a stroke.
// Without an event system nothing counts as UI.
bool CurveBarrierGenerator::IsPointerOverUI(Vector2 screen) {
  engine::UIEventSystem* events = engine::UIEventSystem::Current();
  if (!events) return false;
  _uiRaycastResults.clear();
  _uiRaycastResults = events->RaycastAll(screen);
  const int uiLayer = engine::Layers::NameToLayer("UI");
  for (const engine::UIRaycastResult& hit : _uiRaycastResults) {
    if (hit.gameObject && engine::UIEventSystem::HitLayer(*hit.gameObject) == uiLayer) return true;
  }
  return false;
}

// The circle has the radius of the line, so its full width must clear the obstacle and not just
// its middle: a thickness of 0.2 tests a radius of 0.1. Trigger colliders count too.
bool CurveBarrierGenerator::IsObstacle(Vector2 p) const {
  return engine::Physics2D::OverlapCircle(p, lineThickness * 0.5f, _obstacleMask,
                                          engine::QueryTriggerInteraction2D::Collide) != nullptr;
}

// Falls back to the current main camera when the one found in Start is gone, and to plain screen
// coordinates when there is no camera.
Vector2 CurveBarrierGenerator::PointerWorld() const {
  engine::Camera* camera = _mainCamera.Get();
  if (!camera) camera = engine::Camera::main();
  const engine::Vector3 screen = engine::Input::mousePosition();
  if (!camera) return {screen.x, screen.y};
  const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
  return {world.x, world.y};
}

void CurveBarrierGenerator::AddPoint(Vector2 p) {
  _rawPoints.push_back(p);
  if (engine::LineRenderer* line = _lineRenderer.Get()) {
    // The new point takes the slot ShowTail may have used for the pointer: with 3 points recorded
    // the tail sits at index 3, which is where the fourth point goes.
    line->SetPositionCount(static_cast<int>(_rawPoints.size()));
    line->SetPosition(line->positionCount() - 1, engine::Vector3{p.x, p.y, 0.0f});
  }
}

// Changes the live line only and never _rawPoints, so the tail is not part of the barrier. Passing
// no pointer, or one equal to the last point, cuts the line back to the recorded points.
void CurveBarrierGenerator::ShowTail(std::optional<Vector2> pointer) {
  engine::LineRenderer* line = _lineRenderer.Get();
  if (!line || _rawPoints.empty()) return;
  const int count = static_cast<int>(_rawPoints.size());
  if (pointer && *pointer != _rawPoints.back()) {
    line->SetPositionCount(count + 1);
    line->SetPosition(count, engine::Vector3{pointer->x, pointer->y, 0.0f});
  } else {
    line->SetPositionCount(count);
  }
}

// Ends the stroke early but does not discard it: what was drawn so far still becomes a barrier if
// it is long enough. Clearing _isValidTouch keeps the later release from ending the stroke again.
void CurveBarrierGenerator::Cancle() {
  CancelDrawing();
  Publish(CustomEventType::CurveBarrierGenerated);
  _isValidTouch = false;
}

void CurveBarrierGenerator::CancelDrawing() {
  if (StrokeLength(_rawPoints) >= minLineLength) GenerateBarrier();
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetPositionCount(0);
  // Set for a short stroke as well, so that one also uses up the drawing until a reset.
  isDrawed = true;
}

// Builds straight from the given points, without the minLineLength test and without setting
// isDrawed. Fewer than two points build nothing.
void CurveBarrierGenerator::BuildBarrier(std::vector<Vector2> rawPoints) {
  _rawPoints = std::move(rawPoints);
  GenerateBarrier();
}

void CurveBarrierGenerator::GenerateBarrier() {
  if (_rawPoints.size() < 2) return;
  _simplifiedPoints = DouglasPeucker(_rawPoints, kSimplifyTolerance);
  if (_simplifiedPoints.size() <= 1) _simplifiedPoints = _rawPoints;

  engine::GameObject* barrier = TakeBarrier();
  barrier->SetName("CurvedBarrier");
  barrier->SetTag("Barrier");
  // The object sits at the mean of the kept points and stores them relative to it: (0,0), (2,0),
  // (4,3) have the centre (2,1) and become (-2,-1), (0,-1), (2,2). Collider and line share these
  // local points, so shape and picture coincide.
  Vector2 centre{};
  for (Vector2 p : _simplifiedPoints) centre += p;
  if (!_simplifiedPoints.empty()) centre = centre / static_cast<float>(_simplifiedPoints.size());
  barrier->transform().SetPosition(engine::Vector3{centre.x, centre.y, 0.0f});
  // A pooled barrier may come back turned by its last fall; the local points below
  // are in an unturned frame.
  barrier->transform().SetRotation(0.0f);
  std::vector<Vector2> local;
  local.reserve(_simplifiedPoints.size());
  for (Vector2 p : _simplifiedPoints) local.push_back(p - centre);

  if (auto* edge = barrier->GetComponent<engine::EdgeCollider2D>()) {
    edge->SetEdgeRadius(lineThickness * 0.5f);
    edge->SetSharedMaterial(barrierPhysicsMaterial);
    edge->SetPoints(local);
  }
  // Applied again although MakeBarrierObject did so, because a pooled object would otherwise keep
  // the mass and drag values from the time it was made.
  if (auto* body = barrier->GetComponent<engine::RigidBody2D>()) {
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    body->SetInterpolation(engine::RigidbodyInterpolation2D::Interpolate);
    body->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
    body->SetMass(barrierMass);
    body->SetDrag(barrierDrag);
    body->SetAngularDrag(barrierAngularDrag);
  }
  if (auto* line = barrier->GetComponent<engine::LineRenderer>()) {
    line->useWorldSpace = false;
    std::vector<engine::Vector3> positions;
    positions.reserve(local.size());
    for (Vector2 p : local) positions.emplace_back(p.x, p.y, 0.0f);
    line->SetPositions(std::move(positions));
    line->numCapVertices = 5;
    line->numCornerVertices = 5;
    line->material = barrierMaterial;
    line->textureMode = engine::LineTextureMode::Tile;
  }
  // Activated only when shape, body and line are complete, so the barrier does not appear with the
  // points of its last use. Being active also marks it as taken for TakeBarrier.
  barrier->SetActive(true);
  if (auto* controller = barrier->GetComponent<BarrierPhysicsController>()) controller->Initialize(this);
  engine::Log::Info("Barrier generated with {} points", _simplifiedPoints.size());
}

engine::GameObject* CurveBarrierGenerator::MakeBarrierObject() {
  // Made as a child of this transform, which is how ClearBarriers finds it, and switched off at
  // once so that it counts as free.
  engine::GameObject* go = scene().CreateGameObject("PooledBarrier", &transform());
  go->SetActive(false);
  auto* body = go->AddComponent<engine::RigidBody2D>();
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  body->SetInterpolation(engine::RigidbodyInterpolation2D::Interpolate);
  body->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
  body->SetMass(barrierMass);
  body->SetDrag(barrierDrag);
  body->SetAngularDrag(barrierAngularDrag);
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetEdgeRadius(lineThickness * 0.5f);
  auto* line = go->AddComponent<BarrierLineRenderer>();
  line->useWorldSpace = false;
  SetupLine(*line);
  // Barriers sort where the live stroke does.
  if (engine::LineRenderer* live = _lineRenderer.Get()) {
    line->SetSortingLayerName(live->sortingLayerName());
    line->SetSortingOrder(live->sortingOrder());
  }
  go->AddComponent<BarrierPhysicsController>();
  return go;
}

// An inactive pool object is a free one. When all are in use an extra barrier is made, so a stroke
// never fails for lack of a pooled object.
engine::GameObject* CurveBarrierGenerator::TakeBarrier() {
  for (const auto& ref : _barrierPool) {
    engine::GameObject* go = ref.Get();
    if (go && !go->activeSelf()) return go;
  }
  return MakeBarrierObject();
}

void CurveBarrierGenerator::SetupLine(engine::LineRenderer& line) const {
  line.SetWidth(lineThickness);
  line.material = barrierMaterial;
  line.textureMode = engine::LineTextureMode::Tile;
  line.numCapVertices = 5;
  line.numCornerVertices = 5;
}

// Stops the body before switching it off, so the next barrier built from this object does not
// start with the old motion. The rotation is reset later, in GenerateBarrier. The barrier must not
// be null.
void CurveBarrierGenerator::ReturnToPool(engine::GameObject* barrier) {
  if (auto* body = barrier->GetComponent<engine::RigidBody2D>()) {
    body->SetVelocity({});
    body->SetAngularVelocity(0.0f);
    body->SetIsKinematic(false);
  }
  barrier->SetActive(false);
}

void CurveBarrierGenerator::ClearBarriers() {
  // Loops over a copy of the child list, so the loop does not depend on that list staying
  // unchanged. Every active child is treated as a barrier, so other objects placed under this
  // transform would be switched off too.
  for (engine::Transform* child : std::vector<engine::Transform*>(transform().children())) {
    if (child->gameObject().activeSelf()) ReturnToPool(&child->gameObject());
  }
}

void CurveBarrierGenerator::FullReset() {
  _rawPoints.clear();
  _simplifiedPoints.clear();
  isDrawed = false;
  _isValidTouch = false;
  _touchStartedOnUI = false;
  // No frame has the number -1, so input can be handled even in the frame of the reset.
  _lastProcessedFrame = -1;
  _lastRecordedPoint = {};
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetPositionCount(0);
}

void CurveBarrierGenerator::ResetDrawing() {
  FullReset();
  _isValidTouch = false;
  _touchStartedOnUI = false;
  engine::Log::Info("Drawing reset complete");
}

void CurveBarrierGenerator::ClearRawPoints() {
  ClearBarriers();
  ResetDrawing();
}

void CurveBarrierGenerator::OnUIButtonClicked() {
  if (!gameObject().activeInHierarchy()) return;
  StartRoutine(ResetNextFrame());
}

engine::Routine CurveBarrierGenerator::ResetNextFrame() {
  // Waiting a frame leaves isDrawed as it is while the click is handled, so after a finished
  // stroke the click on the button is not read as the start of a new one.
  co_await engine::NextFrame();
  ResetDrawing();
}

// Takes the triangle's area from its corners and gets the height as twice the area over the base:
// a (0,0), b (4,0), p (1,3) give 6 / 4 * 2 = 3. The distance is to the endless line through a and
// b, not to the segment.
float CurveBarrierGenerator::PerpendicularDistance(Vector2 a, Vector2 b, Vector2 p) {
  const float area = std::fabs(0.5f * (a.x * b.y + b.x * p.y + p.x * a.y - b.x * a.y - p.x * b.y - a.x * p.y));
  const float base = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
  // A closed stroke (its ends in one place) has no line: measure from that point, so
  // a loop keeps its shape instead of dividing zero by zero.
  if (base == 0.0f) return Vector2::Distance(a, p);
  return area / base * 2.0f;
}

// Keeps both ends, then splits each range at the point farthest from its chord as long as that
// distance exceeds the tolerance. With a tolerance of 0.1, (0,0), (1,0.05), (2,0), (2,2) first
// keeps (2,0); (1,0.05) is then 0.05 from its chord and is dropped. Fewer than three points come
// back unchanged.
std::vector<Vector2> CurveBarrierGenerator::DouglasPeucker(const std::vector<Vector2>& points, float tolerance) {
  const size_t n = points.size();
  if (n < 3) return points;
  std::vector<size_t> keep{0, n - 1};
  // reduce(first, last) recurses into (first, farthest) and loops on (farthest, last);
  // the pending ranges live on this stack instead of the call stack.
  std::vector<std::pair<size_t, size_t>> ranges{{0, n - 1}};
  while (!ranges.empty()) {
    auto [first, last] = ranges.back();
    ranges.pop_back();
    while (first < last) {
      float maxDistance = 0.0f;
      size_t farthest = 0;
      for (size_t i = first; i < last; ++i) {
        const float d = PerpendicularDistance(points[first], points[last], points[i]);
        if (d > maxDistance) {
          maxDistance = d;
          farthest = i;
        }
      }
      // points[first] lies on its own chord, so a point that passes the tolerance comes after it.
      // Both parts are then shorter than the range, which makes the loop end.
      if (!(maxDistance > tolerance) || farthest == 0) break;
      keep.push_back(farthest);
      ranges.emplace_back(first, farthest);
      first = farthest;
    }
  }
  // Indices are found in the order of the splits, such as 0, 9, 4, 7, 2; sorting brings back the
  // order of the stroke, without which the line would zigzag.
  std::sort(keep.begin(), keep.end());
  std::vector<Vector2> out;
  out.reserve(keep.size());
  for (size_t i : keep) out.push_back(points[i]);
  return out;
}
