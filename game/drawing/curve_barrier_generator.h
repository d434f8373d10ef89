// CurveBarrierGenerator: the component of the line template ("Line") that turns the
// player's one stroke per level into a solid barrier. While the primary pointer is
// held it samples the pointer's world position every pointSamplingDistance, refuses
// points that touch characters, forbidden areas or other obstacles (freezing the
// stroke until the pointer leaves the obstacle again near where it entered), and shows
// the stroke as a live line that reaches the pointer between samples. On release, or when the stroke is cut at an
// obstacle, the points are simplified (Douglas-Peucker, tolerance 0.08) and become a barrier: a pooled object with a
// rounded edge collider, a dynamic body, the barrier line and a BarrierPhysicsController. Ending a stroke publishes
// CurveBarrierGenerated, which starts the level; input is then ignored until ResetDrawing.
//
// The game manager makes one per level (through the template) and calls
// ClearRawPoints before it destroys the line of a replaced level; buttons call
// OnUIButtonClicked so their press never starts a stroke. Main thread only; the input
// pass runs at most once per frame number.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/field_codec.h"
#include "engine/ui/ui_event_system.h"

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class Material;
class PhysicsMaterial2D;
}  // namespace engine

class GameManager;

class CurveBarrierGenerator : public engine::Component {
 public:
  /// Tolerance of the simplification, world units.
  static constexpr float kSimplifyTolerance = 0.08f;

  // Settings (the line template sets them; these are a new component's defaults).
  /// A stroke shorter than this (sum of its segment lengths) makes no barrier.
  float minLineLength = 0.3f;
  /// Width of the live and barrier lines, world units; half of it is the collider's
  /// edge radius and the obstacle test's radius.
  float lineThickness = 0.2f;
  /// A new point is taken only farther than this from the last one, world units.
  float pointSamplingDistance = 0.5f;
  /// Material of the live line and the barrier lines (tiled along them); none: the
  /// house colours of BarrierLineRenderer.
  std::shared_ptr<engine::Material> barrierMaterial;
  /// Kept for the template's sake; the stroke is not smoothed.
  int32_t smoothSegments = 3;
  /// Extra layers that count as obstacles (besides "Player", "BanArea", "Default").
  engine::LayerMask collisionLayer{0u};
  float barrierMass = 5.0f;
  float barrierDrag = 3.0f;
  float barrierAngularDrag = 0.5f;
  /// Surface of the barrier colliders; "BarrierPhysics" (friction 0, bounciness 0.1)
  /// is made on the first frame when none is set.
  std::shared_ptr<engine::PhysicsMaterial2D> barrierPhysicsMaterial;
  /// Barrier objects prepared on the first frame.
  int32_t _poolSize = 10;
  /// Re-entry radius: after the pointer crossed an obstacle, drawing goes on only if
  /// it leaves the obstacle closer than this to where it entered, world units.
  float _backRadio = 0.3f;

  // Run-time state, readable for panels and tests.
  bool isDrawed = false;
  bool eventAnouced = true;
  const std::vector<engine::Vector2>& rawPoints() const { return _rawPoints; }
  const std::vector<engine::Vector2>& simplifiedPoints() const { return _simplifiedPoints; }
  bool isValidTouch() const { return _isValidTouch; }
  bool touchStartedOnUI() const { return _touchStartedOnUI; }
  bool isOut() const { return _isOut; }
  engine::LineRenderer* lineRenderer() const { return _lineRenderer.Get(); }
  /// The prepared barriers, in queue order (barriers made beyond the pool are not here).
  std::vector<engine::GameObject*> barrierPool() const;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  /// Returns every active child of this object (the barriers) to the pool.
  void ClearBarriers();
  /// Drawing is possible again: the stroke and the live line are emptied.
  void ResetDrawing();
  /// ClearBarriers, then ResetDrawing (before the line of a replaced level goes).
  void ClearRawPoints();
  /// For interface buttons: resets drawing one frame later, so that the press on the
  /// button is not taken as the start of a stroke.
  void OnUIButtonClicked();

  /// The input pass of this frame (Update runs it while not drawn and not paused).
  void HandleInput();
  /// Takes rawPoints as the stroke and makes its barrier as the end of a stroke does
  /// (simplified, from the pool), without ending drawing or publishing anything: for
  /// strokes that come as data (benchmarks, tools).
  void BuildBarrier(std::vector<engine::Vector2> rawPoints);

  /// Douglas-Peucker simplification of points with tolerance (32-bit floats). Fewer
  /// than 3 points come back unchanged. Iterative, so a stroke of any length is safe.
  static std::vector<engine::Vector2> DouglasPeucker(const std::vector<engine::Vector2>& points, float tolerance);
  /// Distance of p from the line through a and b (from a when a and b coincide).
  static float PerpendicularDistance(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p);

 private:
  void FullReset();
  bool IsPaused() const;
  bool IsPointerOverUI(engine::Vector2 screen);
  bool IsObstacle(engine::Vector2 p) const;
  engine::Vector2 PointerWorld() const;
  void AddPoint(engine::Vector2 p);
  /// The live line's display-only last position at the pointer (none: the points only).
  void ShowTail(std::optional<engine::Vector2> pointer);
  void Cancle();
  void CancelDrawing();
  void GenerateBarrier();
  engine::GameObject* MakeBarrierObject();
  engine::GameObject* TakeBarrier();
  void ReturnToPool(engine::GameObject* barrier);
  void SetupLine(engine::LineRenderer& line) const;
  engine::Routine ResetNextFrame();

  std::vector<engine::Vector2> _rawPoints;
  std::vector<engine::Vector2> _simplifiedPoints;
  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<GameManager> _gameManager;
  bool _isValidTouch = false;
  bool _touchStartedOnUI = false;
  int64_t _lastProcessedFrame = -1;
  engine::Vector2 _lastRecordedPoint{};
  std::vector<engine::Ref<engine::GameObject>> _barrierPool;
  std::vector<engine::UIRaycastResult> _uiRaycastResults;
  bool _isNeedIgnore = false;
  bool _isOut = false;
  engine::Vector2 _outPosisiont{};
  uint32_t _obstacleMask = 0;
};
