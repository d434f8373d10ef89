// Drop-in component: shows an interstitial for its placement each time it is enabled.
#pragma once

#include "engine/scene/component.h"

class insterad : public engine::Component {
 public:
  int pos = 0;  // placement id (ZorvAdLocation)
  void OnEnable() override;
};
