// LevelDicPanel ("LevelDicPanel"): the level directory: every level of the level table
// in one scroll view, built once on the first frame. A chosen level starts at once
// (the level panel takes the energy); "Return" goes back to the start screen.
#pragma once

#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
}

class InfiniteScrollView;

class LevelDicPanel : public UIBase {
 public:
  void OnCreate() override;
  void Start() override;
  void OnShow() override;
  void OnDestroy() override;

  void OnSelectLevel(float value);
  InfiniteScrollView* scrollView() const { return _ScrollView.Get(); }

 private:
  void OnReturn();
  engine::Ref<engine::Button> _returnBtn;
  engine::Ref<InfiniteScrollView> _ScrollView;
  bool _subscribed = false;
};
