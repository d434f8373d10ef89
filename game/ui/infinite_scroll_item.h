// InfiniteScrollItem: one entry of the level directory: the level's number, its stored
// stars and its lock. Tapping it plays an unlocked level (or asks for energy first) and
// offers the unlock pop-up for a locked one.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class InfiniteScrollItem : public engine::Component {
 public:
  static constexpr int kPlayCost = 5;

  engine::Ref<engine::Text> levelName_Text;
  engine::Ref<engine::GameObject> levelStar1, levelStar2, levelStar3;
  engine::Ref<engine::GameObject> levelLockedShow;
  engine::Ref<engine::Button> startButton;

  int32_t Index() const { return _index; }
  void SetIndex(int32_t index) { _index = index; }
  int32_t levelStars() const { return _levelStars; }
  int32_t levelStatue() const { return _levelStatue; }

  /// Fills the item from the store and wires its button (once).
  void UpdateContent();
  /// The same reading of the store, without wiring.
  void refreshStatue();
  void PlayGame();
  void AddStaminaCallBack();

 private:
  void FindParts();
  int32_t _levelStars = 0;
  int32_t _levelStatue = 0;
  int32_t _index = 0;
  bool _wired = false;
};
