// The sidebar badge: a once-a-day reward for entering from the host's sidebar. It
// removes itself where the platform has no sidebar; tapping it opens the sidebar panel.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class SidebarWidget : public engine::Component {
 public:
  engine::Ref<engine::GameObject> spr_icon, redPoint;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void RefreshBadge();
};
