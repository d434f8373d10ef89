// The sidebar panel: shows the game's icon and name and either the reward button
// (entered from the sidebar, not yet claimed today) or the button that explains the
// way there.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class SidebarPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mask, panel, BtnReward, BtnJump, spr_icon, label_name;
  void Awake() override;
  void OnEnable() override;
  void OnBtnClick(const std::string& name);
};
