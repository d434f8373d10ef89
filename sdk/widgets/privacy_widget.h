// The small privacy-policy link the game places on its start screen: on Android it
// opens the native privacy page, elsewhere the panel's reader.
#pragma once

#include "engine/scene/component.h"

class PrivacyWidget : public engine::Component {
 public:
  void Start() override;
  void OnClick();
};
