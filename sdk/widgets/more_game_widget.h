// The more-games button (Android): opens the platform's more-games page.
#pragma once

#include "engine/scene/component.h"

class MoreGameWidget : public engine::Component {
 public:
  void Start() override;
};
