/*
 * Ties a stone's release to the CurveBarrierGenerated event: Start subscribes, OnDisable
 * unsubscribes, and the handler gives the body its gravity.
 */
#include "game/hazard/stone_fall.h"

#include "engine/physics/rigid_body_2d.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/event_center.h"

void StoneFall::Start() {
  if (EventCenter* events = EventCenter::Instance())
    events->Subscribe(CustomEventType::CurveBarrierGenerated, this, &StoneFall::StartFalling);
}

void StoneFall::OnDisable() {
  if (EventCenter::IsQuitting()) return;
  if (EventCenter* events = EventCenter::Instance())
    events->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &StoneFall::StartFalling);
}

void StoneFall::StartFalling(float /*_index*/) {
  if (auto* rb = GetComponent<engine::RigidBody2D>()) {
    rb->SetGravityScale(gravityScale);
    // A body at rest may have gone to sleep; waking it lets the new gravity act.
    rb->WakeUp();
  }
}
