/*
 * Pushes a scripted stroke's due events into Input before latching the frame, so that replayed
 * events are seen in the very frame they fall due.
 */
#include "engine/input/input_system.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

void InputSystem::Play(ScriptedPointer pointer) {
  scripted_ = std::make_unique<ScriptedPointer>(std::move(pointer));
  pendingStart_ = true;
}

void InputSystem::OnFrameBegin() {
  if (scripted_) {
    const double now = Time::unscaledTime();
    if (pendingStart_) {
      scripted_->Start(now);
      pendingStart_ = false;
    }
    scripted_->Advance(now);
  }
  Input::BeginFrame();
}

}  // namespace engine
