#include "game/drawing/ban_area.h"

#include "engine/scene/game_object.h"
#include "game/manager/event_center.h"

void BanArea::Start() {
  gameObject().SetActive(true);
  if (EventCenter* events = EventCenter::Instance())
    events->Subscribe(CustomEventType::CurveBarrierGenerated, this, &BanArea::Hide);
}

void BanArea::OnDisable() {
  // Hiding disables us; while the application quits the hub answers no more.
  if (EventCenter::IsQuitting()) return;
  if (EventCenter* events = EventCenter::Instance())
    events->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &BanArea::Hide);
}

void BanArea::Hide(float /*value*/) { gameObject().SetActive(false); }
