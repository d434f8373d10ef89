// A simulated floating icon ad (editor only): "BtnClose" removes it, the download
// buttons log the click.
#pragma once

#include <string>

#include "engine/scene/component.h"

class NativeIconAd : public engine::Component {
 public:
  void Start() override;
  void OnBtnClickListener(const std::string& name);
};
