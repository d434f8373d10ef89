/*
 * Holds a kinematic wall still until an event sets isGameStart, then lets PatrolMover's update
 * drive it. Start subscribes and OnDisable unsubscribes, so the event centre does not keep a
 * handler for a disabled wall.
 */
#include "game/hazard/move_wall.h"

#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/transform.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/event_center.h"

void MoveWall::Start() {
  if (EventCenter* events = EventCenter::Instance())
    events->Subscribe(CustomEventType::CurveBarrierGenerated, this, &MoveWall::StartGame);
  // A kinematic body makes PatrolMover's push test return false, so contacts never suspend the
  // patrol.
  if (auto* rb = GetComponent<engine::RigidBody2D>()) {
    rb->SetFreezeRotation(true);
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
  }
  PatrolMover::Start();
}

void MoveWall::OnDisable() {
  if (EventCenter::IsQuitting()) return;
  if (EventCenter* events = EventCenter::Instance())
    events->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &MoveWall::StartGame);
}

// The event's value is ignored; nothing here clears the flag again.
void MoveWall::StartGame(float /*obj*/) { isGameStart = true; }

engine::Vector3 MoveWall::CustomCentre() const {
  return useObjectPosition ? customInitialCenter : transform().position();
}

bool MoveWall::CheckBlocks() const { return SweepBlocked(raycastSize, raycastDistance); }
