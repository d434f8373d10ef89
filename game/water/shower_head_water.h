// ShowerHeadWater: the tank gauge of a shower head or tank: the water graphic
// ("Mask/Water") sinks towards the mark "Mask/WaterEnd" as the source on the same
// object emits (consumeWater) and rises towards "Mask/WaterTop" as an inlet captures
// drops (increaseWater), never past either mark, and swirls while water flows.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
}

class ShowerHeadWater : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _waterRoot;
  engine::Ref<engine::GameObject> _waterEnd;
  engine::Ref<engine::GameObject> _waterTop;
  /// The gauge's travel: |local y of WaterEnd| - |local y of WaterTop| (units).
  float moveDuration = 0.0f;
  float _rotateStep = 10.0f;
  float _rotateSpeedRate = 10.0f;
  bool isWaterShow = false;
  bool isWaterIn = false;   // not used
  bool iswaterOut = false;  // not used

  /// Lowers the water graphic by fraction x moveDuration, down to WaterEnd at most.
  void consumeWater(float fraction);
  /// Raises it likewise, up to WaterTop at most.
  void increaseWater(float fraction);
  void waterSpawnComplete() { isWaterShow = false; }

  void Start() override;
  void Update() override;

 private:
  void Move(float dy);
  bool started_ = false;
};
