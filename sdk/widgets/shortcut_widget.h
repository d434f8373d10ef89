// The desktop-shortcut badge: a once-a-day reward for creating a shortcut. Its red
// point shows until today's reward is claimed; tapping it asks the tool to create one.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class ShortCutWidget : public engine::Component {
 public:
  engine::Ref<engine::GameObject> redPoint;
  void Start() override;
  void OnEnable() override;
  void RefreshBadge();
};
