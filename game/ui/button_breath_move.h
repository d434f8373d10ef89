// ButtonBreathMove: the breathing pulse of an interface button (the start button, the
// hint button): grow to maxSize, hold, shrink to minSize, rest, either for ever or a
// number of times, then back to the size it had when initialised.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class GameObject;
}

class ButtonBreathMove : public engine::Component {
 public:
  engine::Ref<engine::GameObject> breathButton;
  engine::Vector3 normalSize{1.0f, 1.0f, 1.0f};
  engine::Vector3 minSize{0.97f, 0.97f, 1.0f};
  engine::Vector3 maxSize{1.06f, 1.06f, 1.0f};
  float duration = 0.5f;
  float timeTransform = 0.1f;
  float timeInterval = 0.3f;
  bool isRepetForever = true;
  int repetTimes = 0;

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The breathing object (its own when unset) and its current scale as normalSize.
  void InitDates();
  void StartBreathing(bool _isForever, int _repetTimes);
  void StopBreathing();
  void SetData(bool _isForever, int _repetTimes) {
    isRepetForever = _isForever;
    repetTimes = _repetTimes;
  }
  bool isBreathing() const { return _running; }

 private:
  engine::Routine Pulse();
  engine::Routine ScaleTo(engine::Vector3 target);
  void Apply(engine::Vector3 scale);

  engine::RoutineHandle mainRoutine{};
  bool _running = false;
  bool _initialised = false;
};
