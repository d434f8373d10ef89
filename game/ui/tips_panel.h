// TipsPanel ("TipsPanel"): the hint pop-up. While it is open the level's hint line is
// visible; "Sure" resumes the game and hides it. The hint line's renderer comes with
// the hint feature; until one exists in the scene the pop-up opens without a line.
#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/asset_handle.h"
#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

namespace engine {
class Button;
}

class TipsPanel : public UIBase {
 public:
  static constexpr const char* HINT_LINE_DATA_PATH = "Assets/Script/tool/LineCreator/holder";
  int32_t _currentLevel = 0;

  void OnEnable() override;
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Loads the level's hint line and shows it.
  void LoadLevel(int32_t level);
  void ResumeGame();

 private:
  engine::Routine LoadHint(int32_t level);

  engine::Ref<engine::Button> _resume;
  engine::AssetHandle _hint;
};
