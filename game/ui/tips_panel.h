// TipsPanel ("TipsPanel"): the hint pop-up. While it is open the level's hint line is
// visible as a dashed line over the level; "Sure" resumes the game and hides it (the
// dashes go with the pop-up).
#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/asset_handle.h"
#include "engine/scene/ref.h"
#include "game/manager/ui_base.h"

#include "engine/math/vector2.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

class HintLineData2D;
class HintLineRenderer2D;

class TipsPanel : public UIBase {
 public:
  engine::Ref<HintLineRenderer2D> hintLineRenderer;
  static constexpr const char* HINT_LINE_DATA_PATH = "Assets/Script/tool/LineCreator/holder";
  int32_t _currentLevel = 0;

  void OnEnable() override;
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Loads the level's hint line and shows it.
  void LoadLevel(int32_t level);
  void ResumeGame();
  /// Whether the card was moved up, out of the way of a hint in the lower half.
  bool placedHigh() const { return _placedHigh; }
  // Design units the card and its button move up for a hint in the lower half.
  static constexpr float kHighShift = 620.0f;

 private:
  engine::Routine LoadHint(int32_t level);
  HintLineRenderer2D* Renderer();

  void PlaceAwayFrom(const HintLineData2D& hint);

  engine::Ref<engine::Button> _resume;
  engine::Ref<engine::RectTransform> _body, _resumeRect;
  engine::Vector2 _bodyHome{}, _resumeHome{};
  bool _placedHigh = false;
  engine::AssetHandle _hint;
};
