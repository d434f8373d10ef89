// A simulated native interstitial (editor only): "BtnClose" removes it, the download
// buttons log the click.
#pragma once

#include <string>

#include "engine/scene/component.h"

class NativeIntersititialAd : public engine::Component {
 public:
  void Start() override;
  void OnBtnClickListener(const std::string& name);
};
