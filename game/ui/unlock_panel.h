// UnlockPanel ("UnlockPanel"): the pop-up for a locked directory level: "Unlock" plays
// a rewarded video and unlocks that one level (the store publishes the change, so its
// directory item refreshes at once); "GiveUp" closes the pop-up.
#pragma once

#include <cstdint>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
}

class UnlockPanel : public UIBase {
 public:
  void OnCreate() override;
  void Start() override;

  int32_t mapIndex() const { return _mapIndex; }
  void SetMapIndex(int32_t index) { _mapIndex = index; }
  void ADToUnlock();

 private:
  void Close();
  engine::Ref<engine::Button> _resume, _ADToUnlock;
  int32_t _mapIndex = 0;
};
