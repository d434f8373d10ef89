// HintOut: a level template's guide before the first stroke: it opens the hint pop-up
// at once (no video) and moves its pointer (the child "Object") along the hint path
// again and again, until the player starts drawing. Its path is the hint handed to
// SetHintLineData, else the current level's hint from the level table.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "game/hint/hint_line_data_2d.h"

namespace engine {
class GameObject;
}

class HintOut : public engine::Component {
 public:
  bool isNeedShow = false;
  float duration = 5.0f;
  float moveSpeed = 2.0f;
  std::vector<engine::Vector3> pathPoints;
  std::optional<HintLineData2D> hintLineData;
  engine::Ref<engine::GameObject> moveObject;

  void Start() override;
  void OnDestroy() override;

  void SetHintLineData(HintLineData2D data) { hintLineData = std::move(data); }
  /// Rebuilds pathPoints from the hint: each piece's start (once at a joint), then its
  /// end or ten curve points.
  void GetPathPoints();
  void StartShow(float value);
  bool guiding() const { return _guide.valid(); }
  bool moving() const { return _moving; }

 private:
  engine::Routine Guide();
  engine::Routine DoPath(std::vector<engine::Vector3> points);

  engine::RoutineHandle _guide{};
  engine::RoutineHandle _move{};
  bool _moving = false;
  bool _subscribed = false;
};
