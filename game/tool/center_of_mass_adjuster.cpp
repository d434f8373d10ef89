/*
 * Start looks up the rigid body once and applies the offset; FixedUpdate then compares the offset
 * with the value last applied.
 */
#include "game/tool/center_of_mass_adjuster.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

void CenterOfMassAdjuster::Start() {
  _rb = GetComponent<engine::RigidBody2D>();
  if (!_rb) {
    engine::Log::Warning("CenterOfMassAdjuster on {} has no rigid body", gameObject().name());
    return;
  }
  Apply();
}

void CenterOfMassAdjuster::FixedUpdate() {
  // A changed offset takes effect before the next physics step.
  if ((centerOfMassOffset - _lastOffset).SqrMagnitude() >= 1e-10f) Apply();
}

// _lastOffset changes only together with the body; without one, nothing is recorded.
void CenterOfMassAdjuster::Apply() {
  engine::RigidBody2D* body = _rb.Get();
  if (!body) return;
  body->SetCenterOfMass(centerOfMassOffset);
  _lastOffset = centerOfMassOffset;
}
