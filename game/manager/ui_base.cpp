/*
 * Shows, hides and re-texts a panel; the texts are set before activation, so it does not appear in
 * a former language.
 */
#include "game/manager/ui_base.h"

#include "engine/scene/game_object.h"
#include "game/manager/localization_manager.h"

void UIBase::OnShow() {
  Localization();
  gameObject().SetActive(true);
}

void UIBase::OnHide() { gameObject().SetActive(false); }

void UIBase::OnClose() { gameObject().SetActive(false); }

void UIBase::Localization() {
  // The manager is null while the application quits; the texts then stay as they are.
  if (LocalizationManager* lm = LocalizationManager::Instance()) lm->SetAllTextPaths(&transform());
}
