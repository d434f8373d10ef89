// LineBarrier: the simple drawing tool kept beside the curve tool. Every press and
// release of the primary pointer at least minLineLength apart makes a straight, static
// barrier between the two points on the layer "WaterBarrier": a box collider as long
// as the segment and lineThickness thick, painted with a small generated wood-grain
// texture. Runs every frame whatever the game state.
#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class LineBarrier : public engine::Component {
 public:
  float minLineLength = 1.0f;
  float lineThickness = 0.2f;

  void Start() override;
  void Update() override;
  /// Destroys every barrier this tool made.
  void ClearAllBarriers();

  const std::vector<engine::Ref<engine::GameObject>>& barriers() const { return _barriers; }
  bool isDrawing() const { return _isDrawing; }

  /// Makes the barrier from start to end (what a release does).
  engine::GameObject* CreateBarrier(engine::Vector2 start, engine::Vector2 end);

 private:
  engine::Vector2 PointerWorld() const;

  engine::Vector2 _startPos{};
  engine::Vector2 _endPos{};
  bool _isDrawing = false;
  std::vector<engine::Ref<engine::GameObject>> _barriers;
  engine::Ref<engine::Camera> _mainCamera;
};
