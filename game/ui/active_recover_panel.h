// ActiveRecoverPanel ("ActiveRecover"): the energy recovery pop-up: one rewarded video
// grants the ad amount (20), runs the caller's continuation (kept until a video
// succeeds, so it survives "Back"), plays the gain animation and closes. A failed
// video grants nothing and leaves the pop-up open.
#pragma once

#include <functional>

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
}

class ActiveRecoverPanel : public UIBase {
 public:
  void OnCreate() override;
  void OnInitAction(std::function<void()> action) override;

  void OnADBtnButtonDown();
  bool hasCallBack() const { return static_cast<bool>(callBackAction); }

 private:
  void OnAdClose();
  void Close();
  engine::Ref<engine::Button> _ADBtn, _backBtn;
  std::function<void()> callBackAction;
};
