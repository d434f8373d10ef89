// MoveWall: a patrolling wall. It is kinematic with a frozen rotation, waits until the
// barrier exists (CurveBarrierGenerated), and probes its way with a box of raycastSize
// over raycastDistance; with stopAfterFirstArrival a blocked wall waits in place.
#pragma once

#include "engine/math/vector2.h"
#include "game/hazard/patrol_mover.h"

class MoveWall : public PatrolMover {
 public:
  engine::Vector2 raycastSize{0.5f, 5.0f};
  float raycastDistance = 0.5f;
  bool isGameStart = false;

  /// Handler of CurveBarrierGenerated.
  void StartGame(float obj);
  bool CheckBlocks() const override;

  void Start() override;
  void OnDisable() override;

 protected:
  engine::Vector3 CustomCentre() const override;
  bool ReadyToMove() override { return isGameStart; }
  bool TurnsWhenBlockedAtEnd() const override { return false; }
  bool ChecksBlocksWhenHolding() const override { return true; }
};
