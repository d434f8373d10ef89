// PointerEventData: what the UIEventSystem tells widgets about the primary pointer
// (mouse or first touch). Positions are screen pixels of the window (or the camera
// target the canvas draws into), origin bottom-left, y up, as Camera uses.
#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vector2 position;                 // now, screen pixels
  Vector2 delta;                    // since the previous event, screen pixels
  Vector2 pressPosition;            // where the press began
  Vector2 scrollDelta;              // wheel steps (x, y), scroll events only
  Ref<GameObject> pointerEnter;     // topmost hit object now
  Ref<GameObject> pointerPress;     // object that took the press (down/up/click)
  Ref<GameObject> pointerDrag;      // object that takes drags
  Ref<GameObject> pressRaycastHit;  // topmost hit at the press
  bool eligibleForClick = false;
  bool dragging = false;
  /// A handler that sets this stops nothing else; kept for widgets that want to know.
  bool used = false;
};

}  // namespace engine
