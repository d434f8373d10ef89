// Drop-in component: shows a banner for its placement while it is enabled.
#pragma once

#include "engine/scene/component.h"

class bannerad : public engine::Component {
 public:
  int pos = 0;  // placement id (ZorvAdLocation)
  void OnEnable() override;
  void OnDisable() override;
};
