// BubblesShow: a character's speech bubbles, one child each named after BubblesName
// (asking for a bath, complaining about dirty water, and so on). The character calls
// InitData on its first frame and showItem when it has something to say.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
}

enum class BubblesName : int32_t {
  kuairangwoxizao_zi = 0,
  zangsi_zi = 1,
  tingshui_zi = 2,
  shuine_zi = 3,
  shuibugou_zi = 4,
};

class BubblesShow : public engine::Component {
 public:
  static constexpr int kBubbleCount = 5;
  std::vector<engine::Ref<engine::GameObject>> BubblesArray;

  static std::optional<BubblesName> ParseName(std::string_view name);
  /// A random pick over count bubbles: uniform, except that 1 becomes 0.
  static int RandomIndex(int count);

  /// Finds the bubbles among the direct children and gives them their texts.
  void InitData();
  /// Hides every bubble, then shows the one at index (-1: a random one).
  void showItem(int direction, int index);
};
