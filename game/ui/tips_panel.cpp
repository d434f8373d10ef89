/*
 * Loads the current level's hint line and draws it over the level while the pop-up is open.
 * Enabling the panel takes the level number from GameManager and starts a routine that finds the
 * level's table row, loads the asset it names and parses it into points. The points first decide
 * whether the card sits low or high and then go to a line renderer in the scene. The handle in
 * _hint is shared by loading, disabling and destruction, which release it.
 */
#include "game/ui/tips_panel.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/config/table_config.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/hint/hint_line_renderer_2d.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

// The level number is read again at every enabling, so a panel reopened in another level loads
// that level's line and not the earlier one.
void TipsPanel::OnEnable() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->UpdateState(GameState::RUNNING);
  _currentLevel = gm->MapId();
  LoadLevel(_currentLevel);
}

void TipsPanel::OnCreate() {
  UIBase::OnCreate();
  if (GameManager* gm = GameManager::Instance()) _currentLevel = gm->MapId();
  _resume = ui_find::Get<engine::Button>(transform(), "Sure");
  if (engine::GameObject* body = ui_find::Object(transform(), "bg/Body")) {
    body->SetActive(true);
    _body = engine::Ref<engine::RectTransform>(body->GetComponent<engine::RectTransform>());
    // The resting place is kept because PlaceAwayFrom adds its shift to it; adding to the live
    // position would move the card further at each opening.
    if (_body) _bodyHome = _body->anchoredPosition();
  }
  if (_resume) {
    _resumeRect = engine::Ref<engine::RectTransform>(_resume->gameObject().GetComponent<engine::RectTransform>());
    if (_resumeRect) _resumeHome = _resumeRect->anchoredPosition();
  }
  engine::Ref<TipsPanel> self(this);
  if (_resume)
    _resume->onClick.AddListener([self] {
      if (self) self->ResumeGame();
    });
}

void TipsPanel::LoadLevel(int32_t level) { StartRoutine(LoadHint(level)); }

engine::Routine TipsPanel::LoadHint(int32_t level) {
  TableConfig* tables = TableConfig::Instance();
  const cfg::Map* row = tables ? tables->FindMap(level) : nullptr;
  if (!row) {
    engine::Log::Error("Failed to load hint data: level {} has no row", level);
    co_return;
  }
  // The old handle is released before the next line overwrites it, since the member is what
  // OnDisable and OnDestroy use for releasing.
  if (_hint.IsValid()) _hint.Release();
  _hint =
      engine::AssetLoader::Instance().LoadAsync(std::string(HINT_LINE_DATA_PATH) + "/" + row->HintLineData + ".asset");
  // The routine waits on its own copy, so a later LoadLevel that assigns _hint does not change
  // which request this one reads.
  engine::AssetHandle hint = _hint;
  co_await hint;
  std::optional<HintLineData2D> data;
  if (hint.IsValid() && hint.asset()) data = HintLineData2D::FromAsset(*hint.asset());
  if (!data) engine::Log::Error("level {}: its hint line {} does not load or parse", level, row->HintLineData);
  HintLineRenderer2D* renderer = Renderer();
  if (!data || !renderer) {
    engine::Log::Warning("Hint data or renderer is null");
    co_return;
  }
  // Placement has to come first: the next line moves the points out of data.
  PlaceAwayFrom(*data);
  renderer->UpdateHintLines(std::move(*data));
  renderer->SetVisible(true);
}

void TipsPanel::PlaceAwayFrom(const HintLineData2D& hint) {
  // The card sits in the lower half unless the hint line lies there; then it goes up,
  // under the level's top bar, so that the dashes it points at stay in sight.
  if (hint.points.empty()) return;
  float low = hint.points.front().y, high = low;
  for (const engine::Vector2& p : hint.points) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  const engine::Camera* camera = engine::Camera::main();
  const float middle = camera ? camera->transform().position().y : 0.0f;
  // Compares the middle of the line's vertical extent with the camera's height. Points from y = -4
  // to -2 with the camera at 0 give -3, so the card moves up by 620; a middle of exactly 0 leaves
  // it at home.
  _placedHigh = (low + high) * 0.5f < middle;
  const float shift = _placedHigh ? kHighShift : 0.0f;
  if (_body) _body->SetAnchoredPosition(_bodyHome + engine::Vector2{0.0f, shift});
  if (_resumeRect) _resumeRect->SetAnchoredPosition(_resumeHome + engine::Vector2{0.0f, shift});
}

HintLineRenderer2D* TipsPanel::Renderer() {
  // The renderer set on the panel, else the first one in the scene, else one made at
  // the scene's root (the dashes are drawn in world space, over the level).
  if (!hintLineRenderer)
    hintLineRenderer = engine::Ref<HintLineRenderer2D>(scene().FindObjectOfType<HintLineRenderer2D>(true));
  if (!hintLineRenderer) {
    engine::GameObject* go = scene().CreateGameObject("HintLineRenderer2D");
    hintLineRenderer = engine::Ref<HintLineRenderer2D>(go->AddComponent<HintLineRenderer2D>());
  }
  return hintLineRenderer.Get();
}

void TipsPanel::ResumeGame() {
  if (GameManager* gm = GameManager::Instance()) gm->UpdateState(GameState::RUNNING);
  if (UIManager* ui = UIManager::Instance()) ui->HideUI(UIName());
}

void TipsPanel::OnDisable() {
  if (_hint.IsValid()) _hint.Release();
  // The dashes live only while the pop-up is open.
  if (hintLineRenderer) hintLineRenderer->ClearLine();
}

void TipsPanel::OnDestroy() {
  if (_hint.IsValid()) _hint.Release();
}
