// A cross-promotion icon: its body wobbles in bursts of six swings of +-maxRotate
// degrees at ra_speed degrees a frame, then rests 5 s (an SDK timer) and settles
// upright; tapping it reports the custom event "点击了互推" and asks the platform to
// open the other mini-game (nothing opens on the live platforms).
#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class RecommentIcon : public engine::Component {
 public:
  std::string gameId;
  std::string gameTitle;
  engine::Ref<engine::GameObject> backGround;
  engine::Ref<engine::GameObject> txtTitle;
  engine::Vector3 dir{0.0f, 0.0f, 0.0f};
  float ra_speed = 2.0f;
  int dirZ = 0;
  int maxRotate = 3;
  int count = 0;
  bool isRotate = true;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void OnBtnClick(const std::string& name);

 private:
  int restTimer_ = -1;
};
